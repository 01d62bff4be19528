/*
 * Coordinates the lifecycle hooks, global hot keys, main window, command palette panel and
 * menu-bar status item. A command to open, from a notification or a palette link, is stored as
 * pending and run only once setPaletteNavigationHandlers has supplied the handlers, whichever
 * arrives first. Callbacks given to other objects hold a weak pointer from weak_from_this, so they
 * do nothing once the delegate is gone and never keep it alive.
 */
#include "app/viewmodels/app_delegate.h"

#include "app/viewmodels/command_list_model.h"

namespace tavrin {

AppDelegate::AppDelegate(Dependencies dependencies)
    : model_(std::move(dependencies.model)),
      defaults_(std::move(dependencies.defaults)),
      host_(std::move(dependencies.host)),
      hotKeys_(std::move(dependencies.hotKeys)),
      palettePanel_(std::move(dependencies.palettePanel)),
      makeStatusItem_(std::move(dependencies.makeStatusItem)),
      menuBarPopoverHeightStore_(defaults_, std::move(dependencies.runtime)) {}

// Binds a member function to a callback that runs it only while the delegate still exists.
std::function<void()> AppDelegate::weakly(void (AppDelegate::*method)()) {
    return [weak = weak_from_this(), method] {
        if (auto self = weak.lock()) ((*self).*method)();
    };
}

void AppDelegate::applicationWillFinishLaunching() {
    model_->completionNotifier().setOpenCommand([weak = weak_from_this()](const Uuid& commandID) {
        if (auto self = weak.lock()) self->openNotificationCommand(commandID);
    });
    model_->completionNotifier().installDelegate();
}

void AppDelegate::applicationDidFinishLaunching() {
    hotKeys_->activateWindowHotKey(weakly(&AppDelegate::toggleMainWindow));
    hotKeys_->activatePaletteHotKey(weakly(&AppDelegate::showCommandPalette), weakly(&AppDelegate::hideCommandPalette));
    configureCommandPalettePanel();
}

void AppDelegate::applicationWillTerminate() {
    hotKeys_->unregisterAll();
    menuBarPopoverHeightStore_.flush();
}

// The ID is stored before the window opens, so handlers the new window installs can still find it;
// if handlers already exist it opens at once.
void AppDelegate::openNotificationCommand(const Uuid& commandID) {
    pendingNotificationCommandID_ = commandID;
    showMainWindow();
    openPendingNotificationCommand();
}

// Only the last URL that parses as a palette link is kept; with none, the window is not shown.
void AppDelegate::openURLs(const std::vector<std::string>& urls) {
    std::optional<CommandPaletteLink> last;
    for (const auto& url : urls) {
        if (auto link = CommandPaletteLink::parse(url)) last = std::move(link);
    }
    if (!last) return;
    pendingPaletteLink_ = std::move(last);
    showMainWindow();
    openPendingPaletteLink();
}

void AppDelegate::showMainWindow() {
    if (host_->hasMainWindow()) {
        host_->presentMainWindow();
        return;
    }
    // isOpeningMainWindow_ blocks a second open while one is under way; without an action the call
    // does nothing.
    if (isOpeningMainWindow_ || !openMainWindowAction_) return;
    isOpeningMainWindow_ = true;
    // The action may replace itself when the new root view hands over.
    auto action = openMainWindowAction_;
    action();
}

void AppDelegate::toggleMainWindow() {
    // A missing, hidden or inactive window is shown; only a window both visible and active is
    // hidden.
    if (host_->hasMainWindow() && host_->isMainWindowVisibleAndActive()) {
        host_->hideMainWindow();
        return;
    }
    showMainWindow();
}

void AppDelegate::setPaletteNavigationHandlers(CommandHandler openCommand, CommandHandler editCommand,
                                               TabHandler openTab) {
    paletteOpenCommandHandler_ = std::move(openCommand);
    paletteEditCommandHandler_ = std::move(editCommand);
    paletteOpenTabHandler_ = std::move(openTab);
    // Requests that arrived before the handlers run now, the notification command before the link,
    // and the panel content is rebuilt.
    openPendingNotificationCommand();
    openPendingPaletteLink();
    configureCommandPalettePanel();
}

// A linear search of the model's commands; a deleted ID gives nothing, and the pending request is
// then dropped.
std::optional<SavedCommand> AppDelegate::command(const Uuid& id) const {
    for (const auto& each : model_->commands().get()) {
        if (each.id == id) return each;
    }
    return std::nullopt;
}

void AppDelegate::openPendingPaletteLink() {
    if (!pendingPaletteLink_) return;
    // All three handlers must be present, else the link stays pending for a later
    // setPaletteNavigationHandlers.
    if (!paletteOpenCommandHandler_ || !paletteEditCommandHandler_ || !paletteOpenTabHandler_) return;
    // The link is copied and cleared before a handler runs, so a handler that opens the window
    // again cannot replay it.
    const CommandPaletteLink link = *pendingPaletteLink_;
    pendingPaletteLink_.reset();
    if (const auto* open = std::get_if<CommandPaletteLink::Open>(&link.value)) {
        if (auto found = command(open->id)) paletteOpenCommandHandler_(*found);
    } else if (const auto* edit = std::get_if<CommandPaletteLink::Edit>(&link.value)) {
        if (auto found = command(edit->id)) paletteEditCommandHandler_(*found);
    } else if (const auto* tab = std::get_if<CommandPaletteLink::Tab>(&link.value)) {
        paletteOpenTabHandler_(tab->section);
    }
}

void AppDelegate::openPendingNotificationCommand() {
    if (!pendingNotificationCommandID_ || !paletteOpenCommandHandler_) return;
    const Uuid id = *pendingNotificationCommandID_;
    pendingNotificationCommandID_.reset();
    if (auto found = command(id)) paletteOpenCommandHandler_(*found);
}

void AppDelegate::configureCommandPalettePanel() {
    // The flag is cleared first, so hideCommandPalette's own check skips setting it again.
    palettePanel_->setOnDismiss([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->hotKeys_->setPalettePresented(false);
        self->hideCommandPalette();
    });
    // The forwarding actions read the handlers current at the time of the call.
    CommandPaletteActions actions;
    actions.openCommand = [weak = weak_from_this()](const SavedCommand& command) {
        auto self = weak.lock();
        if (self && self->paletteOpenCommandHandler_) self->paletteOpenCommandHandler_(command);
    };
    actions.editCommand = [weak = weak_from_this()](const SavedCommand& command) {
        auto self = weak.lock();
        if (self && self->paletteEditCommandHandler_) self->paletteEditCommandHandler_(command);
    };
    actions.openTab = [weak = weak_from_this()](CommandListFilter section) {
        auto self = weak.lock();
        if (self && self->paletteOpenTabHandler_) self->paletteOpenTabHandler_(section);
    };
    palettePanel_->installContent(std::move(actions));
}

void AppDelegate::showCommandPalette() {
    if (!palettePanel_->hasContent()) configureCommandPalettePanel();
    // The foreign window is recorded only when the panel first appears, so showing it again while
    // visible keeps the window to return to.
    if (!palettePanel_->isVisible()) commandPaletteOrigin_ = host_->activeForeignWindow();
    palettePanel_->show();
    if (!hotKeys_->isPalettePresented()) hotKeys_->setPalettePresented(true);
}

void AppDelegate::hideCommandPalette() {
    // The origin is taken and cleared before ordering out, so focus returns to it once.
    auto origin = commandPaletteOrigin_;
    commandPaletteOrigin_.reset();
    palettePanel_->orderOut();
    if (hotKeys_->isPalettePresented()) hotKeys_->setPalettePresented(false);
    // activeForeignWindow never names one of ours.
    if (origin) host_->activateForeignWindow(*origin);
}

StatusItemControl& AppDelegate::configureMenuBar(const MenuBarVisibilityBinding& bindVisibility) {
    // The status item is built on the first call; later calls only bind visibility again.
    if (!statusItemController_) {
        auto prepareToOpen = [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->menuBarCommandSnapshot_.capture(*self->model_);
        };
        statusItemController_ = makeStatusItem_(prepareToOpen, weakly(&AppDelegate::showMainWindow));
    }
    std::weak_ptr<StatusItemControl> controller = statusItemController_;
    // The callback holds a weak pointer and does nothing once the controller is gone.
    bindVisibility([controller](bool visible) {
        auto item = controller.lock();
        if (!item) return;
        if (visible) {
            item->installStatusItemIfNeeded();
        } else {
            item->removeStatusItem();
        }
    });
    return *statusItemController_;
}

}  // namespace tavrin
