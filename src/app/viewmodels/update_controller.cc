/*
 * Starts the updater with callbacks that reach the controller through a weak pointer to a shared
 * cell holding this, so callbacks arriving after destruction do nothing. The install-on-quit
 * callback stores the install handler and publishes the version and readiness. The abort callback
 * clears them, and checkForUpdates installs a ready update instead of checking again.
 */
#include "app/viewmodels/update_controller.h"

namespace tavrin {

UpdateController::UpdateController(std::shared_ptr<SoftwareUpdater> updater)
    : updater_(std::move(updater)), self_(std::make_shared<UpdateController*>(this)) {
    std::weak_ptr<UpdateController*> weak = self_;
    SoftwareUpdater::Callbacks callbacks;
    callbacks.willInstallUpdateOnQuit = [weak](const UpdateItem& item, std::function<void()> installNow) {
        auto self = weak.lock();
        // Once the controller is gone the callback answers false.
        return self && (*self)->willInstallUpdateOnQuit(item, std::move(installNow));
    };
    callbacks.willInstallUpdate = [weak](const UpdateItem&) {
        if (auto self = weak.lock()) (*self)->willInstallUpdate();
    };
    callbacks.didAbort = [weak](const std::string&) {
        if (auto self = weak.lock()) (*self)->didAbort();
    };
    updater_->start(std::move(callbacks));
    if (updater_->automaticallyChecksForUpdates()) updater_->checkForUpdatesInBackground();
}

UpdateController::~UpdateController() = default;

void UpdateController::checkForUpdates() {
    if (isReadyToInstall_) {
        installAndRelaunch();
    } else if (updater_->canCheckForUpdates()) {
        updater_->checkForUpdates();
    }
}

void UpdateController::installAndRelaunch() {
    if (!immediateInstallHandler_) return;
    isInstalling_.set(true);
    // A copy: the handler may report an abort, which forgets the stored one.
    auto handler = immediateInstallHandler_;
    handler();
}

bool UpdateController::willInstallUpdateOnQuit(const UpdateItem& item, std::function<void()> installNow) {
    // An empty display version is published as no version at all.
    readyVersion_.set(item.displayVersion.empty() ? std::nullopt : std::optional<std::string>(item.displayVersion));
    immediateInstallHandler_ = std::move(installNow);
    isReadyToInstall_.set(true);
    return true;
}

void UpdateController::willInstallUpdate() { isInstalling_.set(true); }

void UpdateController::didAbort() {
    immediateInstallHandler_ = nullptr;
    readyVersion_.set(std::nullopt);
    isReadyToInstall_.set(false);
    isInstalling_.set(false);
}

}  // namespace tavrin
