#pragma once

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tavrin::testing {

// Searches follow the collation locale of the environment: these tests pin
// the root locale.
class RootLocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment_.set("LC_ALL", std::nullopt);
        environment_.set("LC_COLLATE", std::nullopt);
        environment_.set("LANG", "C.UTF-8");
    }

    ScopedEnvironment environment_;
};

}  // namespace tavrin::testing
