/*
 * Builds the main window content: a header bar holding the toolbar, and a split between the
 * command sidebar and a destination area. The destination area shows settings, ports, the command
 * workspace or the dashboard, as the state's destination says. Changes to the commands, filter,
 * selected workspace, selected command and a few settings keys call showDestination and
 * refreshSidebar. showDestination swaps the destination widget only when its kind changes and
 * otherwise just refreshes it. Sheets, the Ctrl+N shortcut and the alert presenter wait for
 * firstShown on the first map. alive_ guards callbacks that can outlive the view.
 */
#include "app/views/window/command_list_view.h"

#include <glibmm/main.h>
#include <gtkmm/applicationwindow.h>
#include <gtkmm/shortcut.h>

#include "app/viewmodels/deletion_confirmation.h"
#include "app/views/ports/system_ports_view.h"
#include "app/views/settings/settings_view.h"

namespace tavrin {

CommandListView::CommandListView(MainWindowServices services, Observed<std::optional<CommandListFilter>>& filter,
                                 Observed<std::optional<Uuid>>& selectedCommandID)
    : services_(std::move(services)),
      state_(services_.model, services_.defaults, filter, selectedCommandID),
      toolbar_(state_, services_.commandPaletteHotKeyManager),
      sidebar_(SidebarNavigationState{filter, state_.selectedWorkspaceID, selectedCommandID},
               CommandSidebarServices{services_.model, services_.updateController, services_.defaults->store(),
                                      services_.runtime},
               CommandSidebarActions{
                   [this] { state_.sheets().isCreatingWorkspace.set(true); },
                   [this](const std::string& payload, const SavedWorkspace& target) {
                       return state_.handleDrop(payload, target);
                   },
                   [this](const SavedWorkspace& workspace) { state_.sheets().workspaceToRename.set(workspace); },
                   [this](const SavedWorkspace& workspace) { state_.sheets().requestWorkspaceRemoval(workspace); },
                   [this](const SavedCommand& command) { state_.openCommand(command); },
                   [this](const SavedCommand& command) { state_.sheets().commandToEdit.set(command); },
                   [this](const SavedCommand& command) { state_.sheets().requestCommandDeletion(command); },
               },
               state_.workspaces(), state_.sortedCommands()) {
    add_css_class("command-list-view");
    set_size_request(kMinimumWidth, kMinimumHeight);

    header_.set_show_title_buttons(false);
    // An empty title widget leaves the toolbar, packed at the end, as the header's only visible
    // content.
    header_.set_title_widget(*Gtk::make_managed<Gtk::Box>());
    header_.pack_end(toolbar_);
    content_.append(header_);

    sidebar_.set_size_request(kSidebarMinimum, -1);
    split_.set_start_child(sidebar_);
    split_.set_end_child(destination_);
    // The sidebar keeps its width when the window resizes, and neither side may shrink below its
    // size request.
    split_.set_resize_start_child(false);
    split_.set_shrink_start_child(false);
    split_.set_shrink_end_child(false);
    split_.set_position(kSidebarIdeal);
    split_.set_vexpand(true);
    // Clamps a dragged position into kSidebarMinimum..kSidebarMaximum. Setting the position fires
    // this handler again, which then finds the value in range and does nothing.
    split_.property_position().signal_changed().connect([this] {
        const int position = split_.get_position();
        if (position < kSidebarMinimum) split_.set_position(kSidebarMinimum);
        if (position > kSidebarMaximum) split_.set_position(kSidebarMaximum);
    });
    destination_.set_hexpand(true);
    destination_.set_vexpand(true);
    content_.append(split_);
    set_child(content_);

    // Over everything while the palette is up; clicks go through it.
    dimming_.add_css_class("palette-dimming");
    dimming_.set_can_target(false);
    // Starts out matching the palette's current state, then follows its presented-changed signal
    // connected below.
    dimming_.set_visible(services_.commandPaletteHotKeyManager.isPresented());
    add_overlay(dimming_);

    auto& model = *services_.model;
    // Shared by every signal that can change both the destination and the sidebar.
    auto redraw = [this] {
        showDestination();
        refreshSidebar();
    };
    connections_.emplace_back(model.commands().signalChanged().connect(redraw));
    connections_.emplace_back(filter.signalChanged().connect(redraw));
    connections_.emplace_back(state_.selectedWorkspaceID.signalChanged().connect(redraw));
    // A new selection leaves the sidebar unchanged, so only the destination is refreshed.
    connections_.emplace_back(selectedCommandID.signalChanged().connect([this] { showDestination(); }));
    // Only the workspace data, sort order and display mode keys cause a redraw; all other settings
    // keys are ignored.
    connections_.emplace_back(state_.settings().signalChanged().connect([redraw](const std::string& key) {
        if (key == MainWindowState::kWorkspaceDataKey || key == MainWindowState::kSortOrderKey ||
            key == MainWindowState::kCommandDisplayModeKey) {
            redraw();
        }
    }));
    connections_.emplace_back(services_.commandPaletteHotKeyManager.signalPresentedChanged().connect(
        [this] { dimming_.set_visible(services_.commandPaletteHotKeyManager.isPresented()); }));
    // Fires on every map; firstShown returns early after the first.
    signal_map().connect([this] { firstShown(); });
    // Fills the sidebar and the destination once before any signal fires.
    redraw();
}

CommandListView::~CommandListView() {
    // The shortcut controller was added to the window, not to this view, so it is removed from the
    // window.
    if (auto* root = window(); root && shortcuts_) root->remove_controller(shortcuts_);
    // The empty-state view is owned here but parented inside a dashboard, so it is taken out of
    // its box before the shown destination is removed.
    takeBackEmptyState();
    if (shown_) destination_.remove(*shown_);
}

void CommandListView::takeBackEmptyState() {
    if (!emptyState_) return;
    // Only a Box parent is handled; with no parent, nothing is removed.
    if (auto* place = dynamic_cast<Gtk::Box*>(emptyState_->get_parent())) place->remove(*emptyState_);
}

Gtk::Window* CommandListView::window() { return dynamic_cast<Gtk::Window*>(get_root()); }

void CommandListView::firstShown() {
    if (shownOnce_) return;
    shownOnce_ = true;
    auto* root = window();
    // The sheets, the action and the shortcut need a window; without one, only the alert presenter
    // is set up.
    if (root) {
        sheets_ = std::make_unique<MainWindowSheets>(*root, state_.sheets(), state_);
        // Ctrl+N reaches the window only when the focused widget lets it
        // through, so it stays input to a terminal that has the focus.
        std::weak_ptr<bool> alive = alive_;
        // The action and the shortcut share this callback. Both are held by the window, so alive
        // keeps the callback from touching state_ after this view is destroyed.
        auto add = [this, alive] {
            if (alive.lock()) state_.sheets().isAddingCommand.set(true);
        };
        if (auto* application = dynamic_cast<Gtk::ApplicationWindow*>(root)) {
            // Registered on the application window, so it can also be triggered by name as
            // win.add-command.
            application->add_action("add-command", add);
        }
        shortcuts_ = Gtk::ShortcutController::create();
        shortcuts_->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("<Control>n"),
                                                       Gtk::CallbackAction::create([add](Gtk::Widget&, const Glib::VariantBase&) {
                                                           add();
                                                           return true;
                                                       })));
        // Attached to the window rather than to this view; the destructor detaches it again.
        root->add_controller(shortcuts_);
    }
    auto model = services_.model;
    // Dismissing an alert clears the model's alert. Alerts are parented to the topmost sheet
    // window when sheets exist, otherwise to the main window, which may be null.
    alerts_ = std::make_unique<AppAlertPresenter>(
        model->alert(), [model] { model->setAlert(std::nullopt); },
        [this]() -> Gtk::Window* { return sheets_ ? &sheets_->topmostWindow() : window(); });
    state_.contentShown();
}

void CommandListView::showDestination() {
    const auto destination = state_.destination();
    const std::string name(rawValue(destination));
    const bool withWorkspace = state_.selectedWorkspaceID.get().has_value();
    // Rebuilds when the destination kind changes, or, for the dashboard, when a workspace becomes
    // selected or unselected. For example, going from the dashboard with no workspace to the
    // dashboard with one rebuilds, while moving from one selected workspace to another does not.
    const bool rebuild = name != shownName_ ||
                         (destination == CommandListFilter::dashboard && shownWithWorkspace_ != withWorkspace);
    if (rebuild) {
        // The shared empty state is detached before its dashboard can be dropped.
        takeBackEmptyState();
        if (shown_) {
            destination_.remove(*shown_);
            // The old widget is kept in retired_ and destroyed only once the main loop is idle,
            // not during the current signal emission.
            retired_.push_back(std::move(shown_));
            std::weak_ptr<bool> alive = alive_;
            // alive skips the cleanup if the view itself is gone by then.
            Glib::signal_idle().connect_once([this, alive] {
                if (alive.lock()) retired_.clear();
            });
        }
        shown_ = makeDestination(destination);
        shown_->set_hexpand(true);
        shown_->set_vexpand(true);
        destination_.append(*shown_);
        shownName_ = name;
        shownWithWorkspace_ = withWorkspace;
    }
    // The dashboard is refreshed on every call, whether or not it was just rebuilt.
    if (destination == CommandListFilter::dashboard) refreshDashboard();
    // When detail() returns a pane, it gets the current selection on every call.
    if (auto* pane = detail()) pane->setSelectedCommandID(state_.selectedCommandID().get());
}

std::unique_ptr<Gtk::Widget> CommandListView::makeDestination(CommandListFilter destination) {
    // Every case except the dashboard returns at once; the dashboard breaks out to the code below.
    switch (destination) {
        case CommandListFilter::settings:
            return std::make_unique<SettingsView>(services_.settings, services_.updateController,
                                                  services_.hotKeyManager, services_.commandPaletteHotKeyManager,
                                                  services_.eventMonitor, services_.appVersion);
        case CommandListFilter::ports: return std::make_unique<SystemPortsView>(services_.runtime, "");
        case CommandListFilter::detail:
            return std::make_unique<CommandWorkspaceView>(
                services_.model, *services_.runtime, services_.defaults,
                [this](const SavedCommand& command) { state_.sheets().commandToEdit.set(command); });
        case CommandListFilter::dashboard: break;
    }
    CommandTableActions actions;
    actions.open = [this](const SavedCommand& command) { state_.openCommand(command); };
    actions.duplicate = [this](const SavedCommand& command) { state_.duplicateCommand(command); };
    actions.removeFromWorkspace = state_.removeFromWorkspaceAction();
    actions.edit = [this](const SavedCommand& command) { state_.sheets().commandToEdit.set(command); };
    actions.confirmDeletion = [this](const std::string& title, std::function<void()> confirmed) {
        confirmDashboardDeletion(title, std::move(confirmed));
    };
    auto dashboard = std::make_unique<CommandDashboardView>(services_.model, *services_.model, std::move(actions));
    // One empty-state view is made on first need and reused by every dashboard built later.
    if (!emptyState_) emptyState_ = std::make_unique<CommandEmptyStateView>();
    dashboard->setEmptyStateView(*emptyState_);
    return dashboard;
}

void CommandListView::refreshDashboard() {
    auto* shown = dashboard();
    if (!shown) return;
    // The commands are fetched from the state on each refresh, so filter and workspace changes
    // appear.
    auto commands = state_.dashboardCommands();
    shown->setCommands(std::move(commands), state_.commandDisplayMode());
}

void CommandListView::refreshSidebar() {
    sidebar_.setWorkspaces(state_.workspaces());
    sidebar_.setCommands(state_.sortedCommands());
}

void CommandListView::confirmDashboardDeletion(const std::string& title, std::function<void()> confirmed) {
    // Starts from the texts for a command deletion with no command, then puts the dashboard's
    // title in place.
    auto texts = DeletionConfirmation::command(std::nullopt);
    texts.title = title;
    std::weak_ptr<bool> alive = alive_;
    // Only one dialog is held at a time; a new request replaces the one in dashboardDeletion_.
    dashboardDeletion_ = std::make_unique<DeletionConfirmationDialog>(window(), texts, std::move(confirmed), [this, alive] {
        // The dialog is still emitting: it goes once the loop is idle.
        Glib::signal_idle().connect_once([this, alive] {
            // The visibility check keeps a dialog that has since replaced this one, and is still
            // shown, from being reset.
            if (alive.lock() && dashboardDeletion_ && !dashboardDeletion_->get_visible()) dashboardDeletion_.reset();
        });
    });
    dashboardDeletion_->present();
}

}  // namespace tavrin
