#pragma once

#include <string>

#include "app/services/clipboard.h"

namespace tavrin::testing {

// A clipboard that takes every text and keeps none.
class NoClipboard : public Clipboard {
public:
    void setText(const std::string&) override {}
};

}  // namespace tavrin::testing
