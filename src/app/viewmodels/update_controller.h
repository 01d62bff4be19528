#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/services/software_updater.h"
#include "app/viewmodels/observed.h"

namespace tavrin {

// Wraps the updater for the views: starts it (with a background check when
// automatic checks are on), starts checks, and turns its callbacks into the
// version waiting to be installed and the two flags that place and label the
// restart button. Main loop only; one for the whole process.
class UpdateController {
public:
    explicit UpdateController(std::shared_ptr<SoftwareUpdater> updater);
    ~UpdateController();
    UpdateController(const UpdateController&) = delete;
    UpdateController& operator=(const UpdateController&) = delete;

    const Observed<std::optional<std::string>>& readyVersion() const { return readyVersion_; }
    const Observed<bool>& isInstalling() const { return isInstalling_; }
    const Observed<bool>& isReadyToInstall() const { return isReadyToInstall_; }

    // Installs a waiting update; otherwise starts a check when one may start.
    void checkForUpdates();
    // Runs the stored install handler (nothing without one).
    void installAndRelaunch();
    // The application quits: the updater installs a waiting update now.
    void applicationWillTerminate() { updater_->installReadyUpdateOnQuit(); }
    // Whether the updater lets a check start now.
    bool canCheckForUpdates() const { return updater_->canCheckForUpdates(); }

private:
    bool willInstallUpdateOnQuit(const UpdateItem& item, std::function<void()> installNow);
    void willInstallUpdate();
    void didAbort();

    std::shared_ptr<SoftwareUpdater> updater_;
    Observed<std::optional<std::string>> readyVersion_;
    Observed<bool> isInstalling_{false};
    Observed<bool> isReadyToInstall_{false};
    std::function<void()> immediateInstallHandler_;
    // Callbacks that arrive after the controller is gone do nothing.
    std::shared_ptr<UpdateController*> self_;
};

}  // namespace tavrin
