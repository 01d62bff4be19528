/*
 * Holds the main window's content and wires the delegate to it each time the view is mapped.
 * configureAppShell hands the delegate the open-window action, the palette's navigation handlers
 * and the status item's popover content, then clears the delegate's opening flag and presents the
 * window. The handlers capture the application's filter and selection by reference and the
 * delegate weakly, so they keep working after this view is gone. Only editing needs the view
 * itself, and that is checked through alive_.
 */
#include "app/shell/tavrin_root_view.h"

#include <glibmm/main.h>
#include <gtkmm/window.h>

#include "app/shell/status_item_controller.h"
#include "app/viewmodels/command_list_model.h"
#include "app/views/common/alert_overlay_view.h"
#include "app/views/popover/menu_bar_command_list_view.h"

namespace tavrin {

TavrinRootView::TavrinRootView(std::shared_ptr<AppDelegate> delegate, MainWindowServices services,
                               Observed<std::optional<CommandListFilter>>& filter,
                               Observed<std::optional<Uuid>>& selectedCommandID, std::function<void()> openMainWindow)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      delegate_(std::move(delegate)),
      settings_(services.settings),
      defaults_(services.defaults),
      filter_(filter),
      selectedCommandID_(selectedCommandID),
      openMainWindow_(std::move(openMainWindow)),
      updateController_(services.updateController),
      commandList_(std::move(services), filter, selectedCommandID) {
    commandList_.set_vexpand(true);
    append(commandList_);
    // Configuration runs on every map rather than once at construction, and each run replaces the
    // handlers and content the delegate held.
    signal_map().connect([this] { configureAppShell(); });
}

TavrinRootView::~TavrinRootView() = default;

void TavrinRootView::configureAppShell() {
    // 1-2: the open action and the palette's navigation, which also replays
    // what is pending.
    delegate_->setOpenMainWindowAction(openMainWindow_);
    // The section and selection belong to the application, so navigation
    // works even after this window closed; only the editor needs this view.
    std::weak_ptr<AppDelegate> owner = delegate_;
    // A weak reference to alive_ expires when this view is destroyed, which tells the handlers
    // whether `this` may still be used.
    std::weak_ptr<bool> alive = alive_;
    auto& filter = filter_;
    auto& selection = selectedCommandID_;
    auto leavePalette = [owner] {
        if (auto delegate = owner.lock()) {
            delegate->clearCommandPaletteOrigin();
            delegate->hotKeys().dismissPalette();
        }
    };
    auto showWindow = [owner] {
        if (auto delegate = owner.lock()) delegate->showMainWindow();
    };
    auto openCommand = [&filter, &selection, leavePalette, showWindow](const SavedCommand& command) {
        selection.set(command.id);
        filter.set(CommandListFilter::detail);
        leavePalette();
        showWindow();
    };
    // `this` is used only after alive.lock() succeeds; if the view is gone, the command is still
    // selected and the window shown, but no editor opens.
    auto editCommand = [this, alive, &filter, &selection, leavePalette, showWindow](const SavedCommand& command) {
        selection.set(command.id);
        filter.set(CommandListFilter::detail);
        leavePalette();
        if (alive.lock()) presentEditor(command);
        showWindow();
    };
    auto openTab = [&filter, leavePalette, showWindow](CommandListFilter section) {
        filter.set(section);
        leavePalette();
        showWindow();
    };
    delegate_->setPaletteNavigationHandlers(openCommand, editCommand, openTab);

    // 3-4: the popover's content, with the model's alerts over it; it stays
    // with the status item after this window closed.
    auto model = delegate_->sharedModel();
    // Picking a command in the popover selects it and shows the window but, unlike the palette
    // handlers, leaves the palette alone.
    auto* list = Gtk::make_managed<MenuBarCommandListView>(
        model, &updateController_, delegate_->menuBarPopoverHeightStore(), delegate_->menuBarCommandSnapshot(),
        defaults_, [&filter, &selection, showWindow](const SavedCommand& command) {
            selection.set(command.id);
            filter.set(CommandListFilter::detail);
            showWindow();
        });
    // Dismissing the overlay clears the model's alert, which every view of that model shares.
    auto* content = Gtk::make_managed<AlertOverlayView>(*list, model->alert(), [model] { model->setAlert(std::nullopt); });
    auto& statusItem = delegate_->configureMenuBar(
        [this](std::function<void(bool)> handler) { settings_->setMenuBarVisibilityHandler(std::move(handler)); });
    // Only a StatusItemController takes the content; any other status item the delegate returns
    // gets none.
    if (auto* controller = dynamic_cast<StatusItemController*>(&statusItem)) controller->setContent(content);

    // 5-6.
    delegate_->setOpeningMainWindow(false);
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) window->present();
}

// Each call replaces any editor already open. The save callback keeps a copy of the original
// command and updates it with the new folder, line and alias.
void TavrinRootView::presentEditor(const SavedCommand& command) {
    auto model = delegate_->sharedModel();
    editor_ = std::make_unique<CommandEditorView>(
        command, [model, command](const std::string& folder, const std::string& line, const std::string& alias) {
            return model->update(command, folder, line, alias);
        });
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) editor_->set_transient_for(*window);
    std::weak_ptr<bool> alive = alive_;
    editor_->signal_hide().connect([this, alive] {
        // Closing the sheet forgets the command; the window goes once idle.
        if (!alive.lock()) return;
        // Deferred because the sheet is still inside its own hide signal. The idle check that the
        // editor still exists and is still hidden keeps a sheet that was presented again in
        // between.
        Glib::signal_idle().connect_once([this, alive] {
            if (alive.lock() && editor_ && !editor_->get_visible()) editor_.reset();
        });
    });
    editor_->set_hide_on_close(true);
    editor_->present();
}

}  // namespace tavrin
