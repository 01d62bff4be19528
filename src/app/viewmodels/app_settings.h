#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "app/models/app_alert.h"
#include "app/services/login_item_service.h"
#include "app/viewmodels/main_loop_runtime.h"
#include "app/viewmodels/observed.h"
#include "core/settings_store.h"

namespace tavrin {

// The application's settings: start at login, which mirrors and drives the
// login item (never stored here), and whether the status item shows, stored as
// "showMenuBarIcon". A login-item change runs in the background and reports
// its outcome as the alert. Main loop only; make it with std::make_shared (a
// running change holds it).
class AppSettings : public std::enable_shared_from_this<AppSettings> {
public:
    static constexpr const char* kShowMenuBarIconKey = "showMenuBarIcon";
    static constexpr const char* kApprovalTitle = "Login Item Approval Required";
    static constexpr const char* kApprovalMessage = "Allow Tavrin in System Settings → General → Login Items.";
    static constexpr const char* kFailureTitle = "Couldn’t Update Login Setting";

    // Reads the login item's status and the stored icon choice; writes nothing.
    AppSettings(std::shared_ptr<SettingsStore> userDefaults, std::shared_ptr<LoginItemService> loginService,
                std::shared_ptr<MainLoopRuntime> runtime);
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    const Observed<bool>& startAtLogin() const { return startAtLogin_; }
    const Observed<bool>& showMenuBarIcon() const { return showMenuBarIcon_; }
    const Observed<bool>& isUpdatingStartAtLogin() const { return isUpdatingStartAtLogin_; }
    const Observed<std::optional<AppAlert>>& alert() const { return alert_; }

    // A change registers or unregisters the login item; its outcome may set
    // the value back.
    void setStartAtLogin(bool enabled);
    // A change is stored, then handed to the visibility handler.
    void setShowMenuBarIcon(bool shown);
    // The alert was dismissed.
    void dismissAlert() { alert_.set(std::nullopt); }

    // Takes start at login from the login item's status, changing nothing there.
    void refreshStartAtLogin();

    // Replaces the handler and calls it at once with the current value.
    void setMenuBarVisibilityHandler(std::function<void(bool)> handler);

private:
    void synchronizeStartAtLogin(LoginItemStatus status);
    void updateStartAtLogin(bool enabled, bool fallback);

    std::shared_ptr<SettingsStore> userDefaults_;
    std::shared_ptr<LoginItemService> loginService_;
    std::shared_ptr<MainLoopRuntime> runtime_;
    Observed<bool> startAtLogin_{false};
    Observed<bool> showMenuBarIcon_{true};
    Observed<bool> isUpdatingStartAtLogin_{false};
    Observed<std::optional<AppAlert>> alert_;
    std::function<void(bool)> menuBarVisibilityHandler_;
};

}  // namespace tavrin
