#pragma once

#include "app/services/software_updater.h"

namespace tavrin::testing {

// An updater that checks nothing by itself and hands the test its callbacks,
// so the test says when an update is ready, installing or aborted.
class CallbackSoftwareUpdater : public SoftwareUpdater {
public:
    void start(Callbacks given) override { callbacks = std::move(given); }
    bool automaticallyChecksForUpdates() const override { return false; }
    void checkForUpdatesInBackground() override {}
    bool canCheckForUpdates() const override { return true; }
    void checkForUpdates() override {}
    Callbacks callbacks;
};

}  // namespace tavrin::testing
