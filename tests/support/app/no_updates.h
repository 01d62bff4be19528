#pragma once

#include "app/services/software_updater.h"

namespace tavrin::testing {

// An updater that never checks on its own; the test offers an update through
// the callbacks it keeps.
class NoUpdates : public SoftwareUpdater {
public:
    void start(Callbacks given) override { callbacks = std::move(given); }
    bool automaticallyChecksForUpdates() const override { return false; }
    void checkForUpdatesInBackground() override {}
    bool canCheckForUpdates() const override { return true; }
    void checkForUpdates() override {}
    Callbacks callbacks;
};

}  // namespace tavrin::testing
