/*
 * Builds the status item popover's content on top of a MenuBarCommandListState that owns
 * filtering, editing and deletion state; this view renders it and forwards the user's requests.
 * State changes are coalesced into one idle refresh, which reuses row widgets by command ID and
 * rebuilds the list only when the shown ID order changes. Running, starting, stopping, endpoint,
 * favicon and branch changes only refresh the existing rows. Edit and delete go through the state,
 * whose observed values then open the editor or the deletion dialog, and a shared alive_ flag lets
 * idle and dialog callbacks return early once the view is gone.
 */
#include "app/views/popover/menu_bar_command_list_view.h"

#include <gdkmm/texture.h>
#include <glibmm/main.h>
#include <gtkmm/gestureclick.h>

#include "app/viewmodels/menu_bar_command_menu.h"
#include "app/views/common/desktop_open_in_launcher.h"
#include "app/views/popover/menu_bar_update_notice.h"

namespace tavrin {

MenuBarCommandListView::MenuBarCommandListView(std::shared_ptr<CommandListModel> model,
                                               UpdateController* updateController,
                                               MenuBarPopoverHeightStore& heightStore, MenuBarCommandSnapshot& snapshot,
                                               std::shared_ptr<ObservedSettingsStore> settings,
                                               std::function<void(const SavedCommand&)> openCommand)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      model_(std::move(model)),
      updateController_(updateController),
      heightStore_(heightStore),
      openCommand_(std::move(openCommand)),
      state_(model_, snapshot, std::move(settings)),
      picker_(state_),
      searchField_(state_) {
    add_css_class("menu-bar-command-list-view");

    // The notice row is filled only when a controller is given, and refreshUpdateNotice sets its
    // visibility; without a controller updateRow_ stays empty and hidden.
    if (updateController_) {
        updateRow_.append(*makeMenuBarUpdateNotice(*updateController_));
        updateRow_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
        connections_.emplace_back(
            updateController_->isReadyToInstall().signalChanged().connect([this] { refreshUpdateNotice(); }));
    }
    append(updateRow_);
    append(picker_);
    searchField_.set_margin_start(8);
    searchField_.set_margin_end(8);
    searchField_.set_margin_bottom(4);
    append(searchField_);

    list_.add_css_class("menu-bar-command-list");
    // Rows are neither selectable nor activatable; clicks are handled by each row's own gestures
    // from makeRow.
    list_.set_selection_mode(Gtk::SelectionMode::NONE);
    list_.set_margin_top(4);
    list_.set_margin_bottom(4);
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_child(list_);
    // These page names are the strings visibleContent reports and refresh switches between.
    content_.add(scroller_, "commands");
    content_.add(setupState_, "setup");
    content_.add(emptyState_, "empty");
    content_.set_vexpand(true);
    content_.set_hexpand(true);
    append(content_);
    // menu_ is parented directly to this box, which GTK requires to be undone with unparent before
    // the box goes; both the destroy handler and the destructor do so.
    menu_.set_parent(*this);

    connections_.emplace_back(state_.signalChanged().connect([this] { scheduleRefresh(); }));
    // These sets only change a row's status, so rows refresh in place without rebuilding the list.
    for (auto* property : {&model_->runningCommandIDs(), &model_->startingCommandIDs(), &model_->stoppingCommandIDs()}) {
        connections_.emplace_back(property->signalChanged().connect([this] { refreshRowStates(); }));
    }
    connections_.emplace_back(model_->detectedEndpointsByCommandID().signalChanged().connect([this] { refreshRowStates(); }));
    connections_.emplace_back(model_->faviconImagesByCommandID().signalChanged().connect([this] { refreshRowStates(); }));
    connections_.emplace_back(model_->gitBranchesByCommandID().signalChanged().connect([this] { refreshRowStates(); }));
    connections_.emplace_back(state_.commandToEdit().signalChanged().connect([this] {
        // Only a set command opens the editor; clearing it does nothing here.
        if (const auto& command = state_.commandToEdit().get()) presentEditor(*command);
    }));
    connections_.emplace_back(state_.isConfirmingDeletion().signalChanged().connect([this] {
        if (state_.isConfirmingDeletion().get()) presentDeletion();
    }));
    // The state follows writes made in this process; another program (the
    // MCP server) may have changed the file while the popover was closed.
    signal_map().connect([this] { state_.settingsChanged(); });
    // Destroy can arrive before the destructor; the get_parent check keeps unparent from running
    // twice.
    destroyed_ = signal_destroy().connect([this] {
        if (menu_.get_parent()) menu_.unparent();
    });

    // Synchronous first sync, so the content matches the state before any idle callback runs.
    refreshUpdateNotice();
    refresh();
}

MenuBarCommandListView::~MenuBarCommandListView() {
    *alive_ = false;
    // The model is shared and can outlive this view, so its signals must no longer reach it.
    for (auto& connection : connections_) connection.disconnect();
    destroyed_.disconnect();
    if (menu_.get_parent()) menu_.unparent();
    if (editor_) editor_->set_visible(false);
    if (deletion_) deletion_->set_visible(false);
}

std::vector<MenuBarCommandRowView*> MenuBarCommandListView::rows() const {
    std::vector<MenuBarCommandRowView*> shown;
    // order_ only holds IDs present in rows_, so at() does not throw.
    for (const auto& id : order_) shown.push_back(rows_.at(id).view);
    return shown;
}

MenuBarCommandRowView* MenuBarCommandListView::row(const Uuid& id) const {
    auto found = rows_.find(id);
    return found == rows_.end() ? nullptr : found->second.view;
}

bool MenuBarCommandListView::isReorderEnabled(const Uuid& id) const {
    auto found = rows_.find(id);
    return found != rows_.end() && found->second.reorder->isEnabled();
}

Glib::RefPtr<Gdk::Texture> MenuBarCommandListView::favicon(const Uuid& id) const {
    const auto& favicons = model_->faviconImagesByCommandID().get();
    auto found = favicons.find(id);
    if (found == favicons.end()) return {};
    // Wraps the stored pixbuf with an added reference and makes a texture from it; an ID without a
    // favicon yields an empty pointer.
    return Gdk::Texture::create_for_pixbuf(Glib::wrap(found->second.pixbuf(), true));
}

MenuBarCommandListView::Row MenuBarCommandListView::makeRow(const SavedCommand& command) {
    Row row;
    // The ListBoxRow lives in a unique_ptr, so moving the Row into rows_ keeps the widget's
    // address, which the gesture lambdas and the reorder modifier below hold; the row view is
    // managed by it.
    row.listRow = std::make_unique<Gtk::ListBoxRow>();
    row.listRow->add_css_class("menu-bar-list-row");
    row.listRow->set_activatable(false);
    row.listRow->set_selectable(false);
    row.view = Gtk::make_managed<MenuBarCommandRowView>(command, *model_);
    row.listRow->set_child(*row.view);
    const Uuid id = command.id;
    auto& listRow = *row.listRow;

    auto primary = Gtk::GestureClick::create();
    primary->set_button(GDK_BUTTON_PRIMARY);
    primary->signal_pressed().connect([this, id](int presses, double, double) {
        // presses counts clicks in one sequence: 2 is a double click, and a single click does
        // nothing.
        if (presses == 2) openCommand(id);
    });
    listRow.add_controller(primary);
    auto secondary = Gtk::GestureClick::create();
    secondary->set_button(GDK_BUTTON_SECONDARY);
    secondary->signal_pressed().connect([this, id, &listRow](int, double x, double y) {
        double tx = x, ty = y;
        // Converts from row coordinates to this view's, since the menu is parented here and pops
        // up at the given point.
        listRow.translate_coordinates(*this, x, y, tx, ty);
        openMenu(id, tx, ty);
    });
    listRow.add_controller(secondary);

    row.reorder = std::make_unique<MenuBarCommandReorderModifier>(
        listRow, [this](const std::vector<std::string>& idStrings, const SavedCommand& target) {
            model_->moveCommands(idStrings, target.id);
            return true;
        });
    return row;
}

void MenuBarCommandListView::scheduleRefresh() {
    // Changes come in bursts (a drop changes the list from inside the row's
    // own handler): redraw once, when idle.
    if (refreshPending_) return;
    // refresh also clears the flag, so after a direct refresh the next change schedules again,
    // while the idle callback already queued still runs one more refresh.
    refreshPending_ = true;
    Glib::signal_idle().connect_once([this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto live = alive.lock(); !live || !*live) return;
        refreshPending_ = false;
        refresh();
    });
}

void MenuBarCommandListView::refresh() {
    refreshPending_ = false;
    // The search field shows only under the All filter.
    searchField_.set_visible(state_.selectedFilter().kind == MenuBarCommandFilter::Kind::all);
    switch (state_.content()) {
        case MenuBarCommandListState::Content::setupEmptyState:
            content_.set_visible_child("setup");
            break;
        case MenuBarCommandListState::Content::filterEmptyState: {
            const auto empty = state_.emptyState();
            emptyState_.showMessage(empty.symbol, empty.title, empty.description);
            content_.set_visible_child("empty");
            break;
        }
        case MenuBarCommandListState::Content::commands:
            content_.set_visible_child("commands");
            break;
    }

    const auto& commands = state_.filteredCommands();
    std::vector<Uuid> order;
    order.reserve(commands.size());
    for (const auto& command : commands) order.push_back(command.id);
    // If the ID order is unchanged, the widgets stay put and only their contents update below.
    // Otherwise every shown row leaves the list and rows_ is rebuilt, moving over the Row of each
    // ID still shown and creating rows for new IDs. Rows for IDs no longer shown are destroyed
    // with the old map.
    if (order != order_) {
        // Removal must come first: append below needs unparented rows, and rows about to be
        // destroyed must not stay in the list.
        for (const auto& id : order_) list_.remove(*rows_.at(id).listRow);
        std::map<Uuid, Row> kept;
        for (const auto& command : commands) {
            if (kept.count(command.id) != 0) continue;  // two commands of one id: the first
            auto found = rows_.find(command.id);
            kept.emplace(command.id, found != rows_.end() ? std::move(found->second) : makeRow(command));
        }
        rows_ = std::move(kept);
        order_.clear();
        for (const auto& command : commands) {
            auto& row = rows_.at(command.id);
            // A duplicate ID is appended once; commands A, B, A give list rows A, B and order_ [A,
            // B].
            if (row.listRow->get_parent()) continue;
            list_.append(*row.listRow);
            order_.push_back(command.id);
        }
    }
    const bool reorderable = state_.canReorderCommands();
    for (const auto& command : commands) {
        auto& row = rows_.at(command.id);
        // setCommand runs only when the command differs, leaving unchanged rows alone; the reorder
        // state and favicon are updated on every refresh.
        if (!(row.view->command() == command)) row.view->setCommand(command);
        row.reorder->update(reorderable, command, favicon(command.id));
    }
}

void MenuBarCommandListView::refreshRowStates() {
    for (auto& [id, row] : rows_) row.view->refresh();
}

void MenuBarCommandListView::refreshUpdateNotice() {
    updateRow_.set_visible(updateController_ && updateController_->isReadyToInstall().get());
}

void MenuBarCommandListView::openCommand(const Uuid& id) {
    auto found = rows_.find(id);
    // Opens the row's current command as refresh last set it.
    if (found != rows_.end() && openCommand_) openCommand_(found->second.view->command());
}

void MenuBarCommandListView::openMenu(const Uuid& id, double x, double y) {
    auto found = rows_.find(id);
    if (found == rows_.end()) return;
    MenuBarCommandMenuActions actions;
    actions.open = [this](const SavedCommand& command) {
        if (openCommand_) openCommand_(command);
    };
    actions.openIn = desktopOpenInLauncher();
    // Edit and deletion go through the state; its commandToEdit and isConfirmingDeletion values
    // then present the windows.
    actions.edit = [this](const SavedCommand& command) { state_.edit(command); };
    actions.duplicate = [this](const SavedCommand& command) { model_->duplicate(command); };
    actions.requestDeletion = [this](const SavedCommand& command) { state_.requestDeletion(command); };
    menu_.setItems(menuBarCommandMenuItems(found->second.view->command(), actions));
    menu_.popupAt(x, y);
}

// Null when this view has no root or the root is not a Gtk::Window.
Gtk::Window* MenuBarCommandListView::window() { return dynamic_cast<Gtk::Window*>(get_root()); }

void MenuBarCommandListView::presentEditor(const SavedCommand& command) {
    // A previous editor is hidden, then destroyed by the assignment below.
    if (editor_) editor_->set_visible(false);
    editor_ = std::make_unique<CommandEditorView>(
        command, [this](const std::string& folder, const std::string& line, const std::string& alias) {
            return state_.saveEdit(folder, line, alias);
        });
    if (auto* parent = window()) editor_->set_transient_for(*parent);
    editor_->set_modal(true);
    // Closing hides the window instead of destroying it, so the hide handler below does the
    // cleanup.
    editor_->set_hide_on_close(true);
    auto* shown = editor_.get();
    editor_->signal_hide().connect([this, shown, alive = std::weak_ptr<bool>(alive_)] {
        if (auto live = alive.lock(); !live || !*live) return;
        state_.editorClosed();
        // The window goes once its own handler has returned.
        Glib::signal_idle().connect_once([this, shown, alive] {
            if (auto live = alive.lock(); !live || !*live) return;
            // Freed only if it is still the current editor and still hidden; a newer or re-shown
            // editor is kept.
            if (editor_.get() == shown && !shown->get_visible()) editor_.reset();
        });
    });
    editor_->present();
}

void MenuBarCommandListView::presentDeletion() {
    if (deletion_) deletion_->set_visible(false);
    std::weak_ptr<bool> alive = alive_;
    // live() is false once the view's destructor has begun or the view is gone, so the dialog's
    // callbacks never reach state_ after that.
    auto live = [alive] {
        auto flag = alive.lock();
        return flag && *flag;
    };
    deletion_ = DeletionConfirmationDialog::forCommand(
        window(), state_.commandPendingDeletion(),
        [this, live] {
            if (live()) state_.confirmDeletion();
        },
        [this, live] {
            if (live()) state_.deletionDismissed();
        });
    deletion_->set_modal(true);
    deletion_->present();
}

}  // namespace tavrin
