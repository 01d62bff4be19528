#pragma once

#include "app/services/software_updater.h"

namespace tavrin::testing {

// An updater that never finds an update; it keeps the callbacks it was
// started with for a test to call.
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
