#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/models/command_list_filter.h"
#include "app/viewmodels/app_hot_keys.h"
#include "app/viewmodels/app_shell_host.h"
#include "app/viewmodels/command_palette_link.h"
#include "app/viewmodels/command_palette_panel.h"
#include "app/viewmodels/main_loop_runtime.h"
#include "app/viewmodels/menu_bar_command_snapshot.h"
#include "app/viewmodels/menu_bar_popover_height_store.h"
#include "app/viewmodels/status_item_control.h"
#include "core/saved_command.h"

namespace tavrin {

class CommandListModel;

// The application's delegate, without widgets: launch and end, the show/hide
// hot key's toggle, the palette's presentation, the status item's creation,
// and deep links and notification clicks, which wait until the main window's
// root view has handed over its navigation handlers. Main loop only.
class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
public:
    using CommandHandler = std::function<void(const SavedCommand&)>;
    using TabHandler = std::function<void(CommandListFilter)>;
    // Makes the status item controller, once per process; `prepareToOpen`
    // runs just before the popover opens, `openWindow` is its "Open Window".
    using StatusItemFactory = std::function<std::shared_ptr<StatusItemControl>(
        std::function<void()> prepareToOpen, std::function<void()> openWindow)>;
    // Gives a settings model the status item's visibility handler (which it
    // calls at once with the current value, and on every change).
    using MenuBarVisibilityBinding = std::function<void(std::function<void(bool)> handler)>;

    struct Dependencies {
        std::shared_ptr<CommandListModel> model;
        std::shared_ptr<SettingsStore> defaults;
        std::shared_ptr<AppShellHost> host;
        std::shared_ptr<AppHotKeys> hotKeys;
        std::shared_ptr<CommandPalettePanel> palettePanel;
        StatusItemFactory makeStatusItem;
        // Paces the popover height's writes; none writes each change at once.
        std::shared_ptr<MainLoopRuntime> runtime = nullptr;
    };

    explicit AppDelegate(Dependencies dependencies);
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    CommandListModel& model() { return *model_; }
    const std::shared_ptr<CommandListModel>& sharedModel() const { return model_; }
    MenuBarPopoverHeightStore& menuBarPopoverHeightStore() { return menuBarPopoverHeightStore_; }
    MenuBarCommandSnapshot& menuBarCommandSnapshot() { return menuBarCommandSnapshot_; }
    const std::shared_ptr<SettingsStore>& defaults() const { return defaults_; }
    AppHotKeys& hotKeys() { return *hotKeys_; }

    // Launch: the notification click's target, then the hot keys and the palette.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // End: both hot keys released, the popover's height written; commands and
    // tmux sessions keep running.
    void applicationWillTerminate();
    // A second launch, or the status item's "Open Window".
    void applicationShouldHandleReopen() { showMainWindow(); }

    // Deep links: the last valid one waits (replacing any earlier) and runs
    // once the navigation handlers exist; none valid leaves the app untouched.
    void openURLs(const std::vector<std::string>& urls);
    // A click on a run-completion notification.
    void openNotificationCommand(const Uuid& commandID);

    // Shows the main window, opening it (once) when it is closed.
    void showMainWindow();
    // The show/hide hot key's action.
    void toggleMainWindow();

    // The root view's hand-over, each time it is shown.
    void setOpenMainWindowAction(std::function<void()> action) { openMainWindowAction_ = std::move(action); }
    void setOpeningMainWindow(bool opening) { isOpeningMainWindow_ = opening; }
    bool isOpeningMainWindow() const { return isOpeningMainWindow_; }
    void setPaletteNavigationHandlers(CommandHandler openCommand, CommandHandler editCommand, TabHandler openTab);
    // Makes the status item controller on the first call and binds its
    // visibility to the setting; returns it for the caller to set its content.
    StatusItemControl& configureMenuBar(const MenuBarVisibilityBinding& bindVisibility);
    // The root view clears it before navigating from the palette.
    void clearCommandPaletteOrigin() { commandPaletteOrigin_.reset(); }

    // The palette hot key's present and dismiss handlers.
    void showCommandPalette();
    void hideCommandPalette();

    bool hasPendingPaletteLink() const { return pendingPaletteLink_.has_value(); }
    bool hasPendingNotificationCommand() const { return pendingNotificationCommandID_.has_value(); }

private:
    std::function<void()> weakly(void (AppDelegate::*method)());
    void openPendingPaletteLink();
    void openPendingNotificationCommand();
    void configureCommandPalettePanel();
    std::optional<SavedCommand> command(const Uuid& id) const;

    std::shared_ptr<CommandListModel> model_;
    std::shared_ptr<SettingsStore> defaults_;
    std::shared_ptr<AppShellHost> host_;
    std::shared_ptr<AppHotKeys> hotKeys_;
    std::shared_ptr<CommandPalettePanel> palettePanel_;
    StatusItemFactory makeStatusItem_;

    MenuBarPopoverHeightStore menuBarPopoverHeightStore_;
    MenuBarCommandSnapshot menuBarCommandSnapshot_;
    std::shared_ptr<StatusItemControl> statusItemController_;
    std::function<void()> openMainWindowAction_;
    bool isOpeningMainWindow_ = false;
    CommandHandler paletteOpenCommandHandler_;
    CommandHandler paletteEditCommandHandler_;
    TabHandler paletteOpenTabHandler_;
    std::optional<AppShellHost::ForeignWindow> commandPaletteOrigin_;
    std::optional<Uuid> pendingNotificationCommandID_;
    std::optional<CommandPaletteLink> pendingPaletteLink_;
};

}  // namespace tavrin
