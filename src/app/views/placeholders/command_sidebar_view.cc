/*
 * Builds a navigation list of three fixed destinations, a workspace header, and then each
 * workspace followed by its member commands. It keeps the highlighted row in step with three
 * observed values: the destination, the selected workspace ID and the selected command ID. Each
 * rebuild pushes a Row to rows_ for every list row it appends, so a list index always names its
 * rows_ entry. Activation writes the observed values or opens a command, and their change handlers
 * call highlight, so the highlight follows the state rather than the click.
 */
#include "app/views/placeholders/command_sidebar_view.h"

#include <algorithm>
#include <unordered_set>

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/droptarget.h>
#include <gtkmm/label.h>

#include "app/views/common/symbol_image.h"
#include "app/views/placeholders/placeholder_rows.h"

namespace tavrin {

CommandSidebarView::CommandSidebarView(Observed<std::optional<CommandListFilter>>& selection,
                                       Observed<std::optional<Uuid>>& selectedWorkspaceID,
                                       Observed<std::optional<Uuid>>& selectedCommandID,
                                       std::shared_ptr<CommandListModel> model, UpdateController& updateController,
                                       Actions actions)
    : Gtk::Box(Gtk::Orientation::VERTICAL),
      selection_(selection),
      selectedWorkspaceID_(selectedWorkspaceID),
      selectedCommandID_(selectedCommandID),
      model_(std::move(model)),
      actions_(std::move(actions)),
      updateReady_(updateController) {
    add_css_class("command-sidebar-placeholder");
    list_.add_css_class("navigation-sidebar");
    list_.set_selection_mode(Gtk::SelectionMode::SINGLE);
    // The list's row index is used directly as the rows_ index, which relies on rebuild keeping
    // the two in lockstep.
    list_.signal_row_activated().connect(
        [this](Gtk::ListBoxRow* row) { activated(static_cast<std::size_t>(row->get_index())); });
    scroller_.set_child(list_);
    scroller_.set_vexpand(true);
    // No horizontal scrollbar, and the list's natural width does not force the sidebar wider.
    scroller_.set_policy(Gtk::PolicyType::EXTERNAL, Gtk::PolicyType::AUTOMATIC);
    append(scroller_);
    updateReady_.set_margin(8);
    append(updateReady_);

    // Any destination, however chosen, leaves the selected workspace.
    connections_.emplace_back(selection_.signalChanged().connect([this] {
        // Only a non-empty destination clears the workspace; setting the destination to nullopt,
        // as a workspace activation does, leaves the workspace ID alone.
        if (selection_.get()) selectedWorkspaceID_.set(std::nullopt);
        highlight();
    }));
    connections_.emplace_back(selectedWorkspaceID_.signalChanged().connect([this] { highlight(); }));
    connections_.emplace_back(selectedCommandID_.signalChanged().connect([this] { highlight(); }));
    rebuild();
}

void CommandSidebarView::setWorkspaces(std::vector<SavedWorkspace> workspaces) {
    workspaces_ = std::move(workspaces);
    rebuild();
}

void CommandSidebarView::setCommands(std::vector<SavedCommand> commands) {
    commands_ = std::move(commands);
    rebuild();
}

Gtk::Widget& CommandSidebarView::workspaceRow(const SavedWorkspace& workspace, const std::string& text) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 2);
    auto* label = plainRowLabel(text);
    label->set_hexpand(true);
    label->set_ellipsize(Pango::EllipsizeMode::END);
    box->append(*label);
    // Each button calls its action with this row's own copy of the workspace; `action` refers to
    // the std::function stored in actions_, which lives as long as this view.
    auto button = [&](const char* symbol, const char* tip, std::function<void(const SavedWorkspace&)>& action) {
        auto* pressed = Gtk::make_managed<Gtk::Button>();
        pressed->set_child(*makeSymbolImage(symbol));
        pressed->add_css_class("flat");
        pressed->set_tooltip_text(tip);
        pressed->signal_clicked().connect([&action, workspace] { action(workspace); });
        box->append(*pressed);
    };
    button("pencil", "Rename Workspace", actions_.renameWorkspace);
    button("trash", "Delete Workspace", actions_.removeWorkspace);
    // Accepts string payloads dropped with the copy action.
    auto target = Gtk::DropTarget::create(Glib::Value<Glib::ustring>::value_type(), Gdk::DragAction::COPY);
    target->signal_drop().connect(
        [this, workspace](const Glib::ValueBase& value, double, double) {
            // Non-string payloads are refused, a null string reaches handleDrop as "", and
            // handleDrop's return value decides whether the drop is accepted.
            if (!G_VALUE_HOLDS_STRING(value.gobj())) return false;
            const char* text = g_value_get_string(value.gobj());
            return actions_.handleDrop(text ? text : "", workspace);
        },
        false);
    box->add_controller(target);
    return *box;
}

void CommandSidebarView::rebuild() {
    while (auto* row = list_.get_row_at_index(0)) list_.remove(*row);
    rows_.clear();
    for (auto [destination, title] : {std::pair{CommandListFilter::dashboard, "Commands"},
                                      {CommandListFilter::ports, "Ports"}, {CommandListFilter::settings, "Settings"}}) {
        rows_.push_back({destination, std::nullopt, std::nullopt, title});
        list_.append(*plainRowLabel(title));
    }

    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    auto* heading = plainRowLabel("WORKSPACES");
    heading->add_css_class("dim-label");
    heading->set_hexpand(true);
    header->append(*heading);
    auto* create = Gtk::make_managed<Gtk::Button>();
    create->set_child(*makeSymbolImage("plus"));
    create->add_css_class("flat");
    create->set_tooltip_text("New Workspace");
    create->signal_clicked().connect([this] { actions_.createWorkspace(); });
    header->append(*create);
    // The header gets an all-empty Row to keep indices aligned; with no destination, workspace or
    // command it is never highlighted, and activating it does nothing.
    rows_.push_back({std::nullopt, std::nullopt, std::nullopt, "Workspaces"});
    list_.append(*header);
    // rows_.size() - 1 is the header's index, 3 after the three destinations; the header row is
    // made neither selectable nor activatable.
    list_.get_row_at_index(static_cast<int>(rows_.size() - 1))->set_selectable(false);
    list_.get_row_at_index(static_cast<int>(rows_.size() - 1))->set_activatable(false);

    for (const auto& workspace : workspaces_) {
        // The count comes from the workspace's stored IDs, so "Web" holding three IDs shows "Web
        // (3)" even if only two of them match a loaded command.
        const std::string text = workspace.name + " (" + std::to_string(workspace.commandIDs.size()) + ")";
        rows_.push_back({std::nullopt, workspace, std::nullopt, text});
        list_.append(workspaceRow(workspace, text));
        // Commands are listed in commands_ order, filtered by membership, not in the workspace's
        // ID order; a command that belongs to two workspaces appears under each.
        const std::unordered_set<Uuid> members(workspace.commandIDs.begin(), workspace.commandIDs.end());
        for (const auto& command : commands_) {
            if (!members.contains(command.id)) continue;
            rows_.push_back({std::nullopt, std::nullopt, command, command.displayTitle()});
            auto* label = plainRowLabel(command.displayTitle());
            label->set_margin_start(24);
            list_.append(*label);
        }
    }
    highlight();
}

// The first row whose observed value matches wins and is selected; if none matches, the selection
// is cleared. A command row matches only while the destination is detail and its ID is the
// selected command.
void CommandSidebarView::highlight() {
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        const auto& row = rows_[index];
        bool selected = false;
        if (row.destination) selected = selection_.get() == row.destination;
        if (row.workspace) selected = selectedWorkspaceID_.get() == row.workspace->id;
        if (row.command) {
            selected = selection_.get() == CommandListFilter::detail && selectedCommandID_.get() == row.command->id;
        }
        if (selected) {
            list_.select_row(*list_.get_row_at_index(static_cast<int>(index)));
            return;
        }
    }
    list_.unselect_all();
}

void CommandSidebarView::activated(std::size_t index) {
    if (index >= rows_.size()) return;
    const auto row = rows_[index];
    if (row.destination) {
        selection_.set(row.destination);
    } else if (row.workspace) {
        // After the press's own handling, as the real list does.
        std::weak_ptr<bool> alive = alive_;
        const auto id = row.workspace->id;
        Glib::signal_idle().connect_once([this, alive, id] {
            if (!alive.lock()) return;
            selectedWorkspaceID_.set(id);
            // Clearing the destination does not clear the workspace just set, because the
            // selection handler only clears it for a non-empty destination.
            selection_.set(std::nullopt);
        });
    } else if (row.command) {
        actions_.openCommand(*row.command);
    }
    // Reapplies the highlight from the observed values, so the list's own selection of the clicked
    // row gives way to the state. For a workspace row, the highlight catches up when the idle
    // callback's writes fire the change handlers.
    highlight();
}

std::vector<std::string> CommandSidebarView::rowTexts() const {
    std::vector<std::string> texts;
    for (const auto& row : rows_) texts.push_back(row.text);
    return texts;
}

std::optional<std::string> CommandSidebarView::highlightedRowText() const {
    // The const_cast is needed because get_selected_row is non-const. The row's index maps into
    // rows_ through the lockstep invariant, and an out-of-range index yields nullopt.
    auto* row = const_cast<Gtk::ListBox&>(list_).get_selected_row();
    if (!row) return std::nullopt;
    const auto index = static_cast<std::size_t>(row->get_index());
    return index < rows_.size() ? std::optional(rows_[index].text) : std::nullopt;
}

}  // namespace tavrin
