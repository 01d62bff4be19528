/*
 * Keeps two application settings as observed values: start at login mirrors the login item's
 * status, and the menu bar icon choice is stored in the settings store and passed to one
 * visibility handler. A start-at-login change sets the value at once. runLoginItemChange then
 * registers or unregisters the item on a background thread and hands the outcome back on the main
 * loop. There the callback in updateStartAtLogin mirrors the new status, raises an alert, or
 * restores the prior value. isUpdatingStartAtLogin stays true from the request until that callback
 * runs.
 */
#include "app/viewmodels/app_settings.h"

#include "app/viewmodels/async_task.h"
#include "core/file_error.h"

namespace tavrin {
namespace {

// A pending approval still counts as on, so the toggle keeps showing what was asked for.
bool startsAtLogin(LoginItemStatus status) {
    return status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval;
}

struct ChangeOutcome {
    std::optional<LoginItemStatus> status;  // absent when the change failed
    std::string error;
};

// The frame's copy of self keeps the settings alive until the change ends. The work catches its
// own exceptions because one escaping an AsyncTask ends the program.
AsyncTask runLoginItemChange([[maybe_unused]] std::shared_ptr<AppSettings> self, std::shared_ptr<LoginItemService> service,
                             std::shared_ptr<MainLoopRuntime> runtime, bool enabled,
                             std::function<void(const ChangeOutcome&)> finish) {
    auto changing = inBackground(*runtime, [service, enabled] {
        ChangeOutcome outcome;
        try {
            if (enabled) {
                service->registerItem();
            } else {
                service->unregisterItem();
            }
            // Read back after the change, since a registration may end as requiresApproval rather
            // than enabled.
            outcome.status = service->status();
        } catch (const std::exception& error) {
            outcome.error = error.what();
        }
        return outcome;
    });
    auto outcome = co_await changing;
    // Runs on the main loop, after the background work.
    finish(outcome);
}

}  // namespace

AppSettings::AppSettings(std::shared_ptr<SettingsStore> userDefaults, std::shared_ptr<LoginItemService> loginService,
                         std::shared_ptr<MainLoopRuntime> runtime)
    : userDefaults_(std::move(userDefaults)), loginService_(std::move(loginService)), runtime_(std::move(runtime)) {
    startAtLogin_.set(startsAtLogin(loginService_->status()));
    showMenuBarIcon_.set(userDefaults_->boolValue(kShowMenuBarIconKey).value_or(true));
}

void AppSettings::setStartAtLogin(bool enabled) {
    // The old value becomes the fallback that a failed change restores.
    bool previous = startAtLogin_;
    if (enabled == previous) return;
    startAtLogin_.set(enabled);
    updateStartAtLogin(enabled, previous);
}

void AppSettings::setShowMenuBarIcon(bool shown) {
    if (shown == showMenuBarIcon_) return;
    showMenuBarIcon_.set(shown);
    try {
        userDefaults_->setValue(kShowMenuBarIconKey, shown);
    } catch (const FileError&) {
        // The choice then holds for this run only; the status item follows all the same.
    }
    if (menuBarVisibilityHandler_) menuBarVisibilityHandler_(shown);
}

void AppSettings::refreshStartAtLogin() { synchronizeStartAtLogin(loginService_->status()); }

void AppSettings::setMenuBarVisibilityHandler(std::function<void(bool)> handler) {
    menuBarVisibilityHandler_ = std::move(handler);
    // Called at once, so a new handler starts in step with the stored choice.
    if (menuBarVisibilityHandler_) menuBarVisibilityHandler_(showMenuBarIcon_);
}

void AppSettings::synchronizeStartAtLogin(LoginItemStatus status) {
    // A read-back only mirrors the login item; it never starts a change.
    startAtLogin_.set(startsAtLogin(status));
}

void AppSettings::updateStartAtLogin(bool enabled, bool fallback) {
    isUpdatingStartAtLogin_.set(true);
    std::weak_ptr<AppSettings> weak = weak_from_this();
    runLoginItemChange(shared_from_this(), loginService_, runtime_, enabled, [weak, fallback](const ChangeOutcome& outcome) {
        auto self = weak.lock();
        if (!self) return;
        // E.g. enabling from false: a throw leaves status empty, so the value goes back to false
        // and the error text becomes the alert.
        if (outcome.status) {
            self->synchronizeStartAtLogin(*outcome.status);
            if (*outcome.status == LoginItemStatus::requiresApproval) {
                self->alert_.set(AppAlert(kApprovalTitle, kApprovalMessage));
            }
        } else {
            self->startAtLogin_.set(fallback);
            self->alert_.set(AppAlert(kFailureTitle, outcome.error));
        }
        self->isUpdatingStartAtLogin_.set(false);
    });
}

}  // namespace tavrin
