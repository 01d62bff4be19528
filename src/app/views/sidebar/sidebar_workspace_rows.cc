/*
 * Builds and updates one workspace's list rows: its own row, which holds a
 * WorkspaceSidebarRowView, and one OwnedListBoxRow per member command, whose view comes from
 * makeCommandView and sits in a revealer. show() refreshes the workspace and rebuilds the command
 * rows only when the members differ. setExpanded and reveal slide the command rows in or out,
 * hiding each row once it has slid away. highlightCommands keeps the visual and accessible
 * selection in step, by index into the two parallel vectors.
 */
#include "app/views/sidebar/sidebar_workspace_rows.h"

#include "app/views/common/accessible_text.h"

namespace tavrin {
namespace {

// The slide of a command row when one workspace or all are toggled.
constexpr unsigned kSlideMilliseconds = 160;

}  // namespace

SidebarWorkspaceRows::SidebarWorkspaceRows(const SavedWorkspace& workspace, WorkspaceRowActions actions,
                                           MakeCommandView makeCommandView)
    : makeCommandView_(std::move(makeCommandView)) {
    auto& row = workspaceRow_.row();
    row.add_css_class("sidebar-workspace");
    // The workspace row can be neither selected nor activated, so it never joins the list's
    // selection.
    row.set_selectable(false);
    row.set_activatable(false);
    workspaceView_ = Gtk::make_managed<WorkspaceSidebarRowView>(workspace, std::move(actions));
    row.set_child(*workspaceView_);
    setAccessibleText(row, Gtk::Accessible::Property::DESCRIPTION,
                      "Select the workspace. Drag commands here to add them, or drag the row to reorder.");
}

void SidebarWorkspaceRows::show(const SidebarWorkspaceSection& section) {
    workspaceView_->setWorkspace(section.workspace);
    setAccessibleText(workspaceRow_.row(), Gtk::Accessible::Property::LABEL,
                      workspaceAccessibilityLabel(section.workspace));
    // Comparing the member lists keeps the existing rows, their views and their revealer state
    // when only the workspace itself changed.
    if (section.commands != commands_) {
        commands_ = section.commands;
        // Clearing destroys the old OwnedListBoxRows, which take their rows out of the list; the
        // caller adds the new rows.
        commandRows_.clear();
        commandViews_.clear();
        for (const auto& command : commands_) {
            CommandRow entry;
            entry.row = std::make_unique<OwnedListBoxRow>(GTK_ACCESSIBLE_ROLE_BUTTON);
            auto& row = entry.row->row();
            row.add_css_class("sidebar-command");
            row.set_selectable(false);
            row.set_activatable(false);
            entry.revealer = Gtk::make_managed<Gtk::Revealer>();
            entry.revealer->set_transition_type(Gtk::RevealerTransitionType::SLIDE_DOWN);
            auto* view = makeCommandView_(command);
            entry.revealer->set_child(*view);
            row.set_child(*entry.revealer);
            setAccessibleText(row, Gtk::Accessible::Property::LABEL, command.displayTitle());
            setAccessibleText(row, Gtk::Accessible::Property::DESCRIPTION, "Open this command's shell");
            // Each new row is first placed without animation to match expanded_ as it stands;
            // setExpanded below applies any change.
            reveal(entry, false);
            commandViews_.push_back(view);
            commandRows_.push_back(std::move(entry));
        }
    }
    setExpanded(section.expanded, false);
}

void SidebarWorkspaceRows::setExpanded(bool expanded, bool animated) {
    // Returns early when nothing changed, so a repeated call starts no new slide.
    if (expanded == expanded_) return;
    expanded_ = expanded;
    workspaceView_->setExpanded(expanded, animated);
    for (auto& entry : commandRows_) reveal(entry, animated);
}

void SidebarWorkspaceRows::reveal(CommandRow& entry, bool animated) {
    auto& row = entry.row->row();
    auto* revealer = entry.revealer;
    revealer->set_transition_duration(animated ? kSlideMilliseconds : 0);
    if (expanded_) {
        row.set_visible(true);
        revealer->set_reveal_child(true);
        return;
    }
    revealer->set_reveal_child(false);
    // Without animation, or when the revealer is not mapped and so no slide will run, the row
    // hides at once.
    if (!animated || !revealer->get_mapped()) {
        row.set_visible(false);
        return;
    }
    // Hidden once it has slid away, unless it was expanded again meanwhile.
    auto hide = std::make_shared<sigc::connection>();
    *hide = revealer->property_child_revealed().signal_changed().connect([this, &row, revealer, hide] {
        // Ignores changes that report the child as revealed; only the end of the slide-out goes
        // on.
        if (revealer->get_child_revealed()) return;
        hide->disconnect();
        if (!expanded_) row.set_visible(false);
    });
}

void SidebarWorkspaceRows::highlightCommands(const std::function<bool(const Uuid&)>& isHighlighted) {
    // commandViews_ and commandRows_ are filled together in show(), so index i names the same
    // command in both.
    for (std::size_t i = 0; i < commandViews_.size(); ++i) {
        const bool on = isHighlighted(commandViews_[i]->command().id);
        if (on == commandViews_[i]->isSelected()) continue;
        commandViews_[i]->setSelected(on);
        gtk_accessible_update_state(GTK_ACCESSIBLE(commandRows_[i].row->row().gobj()), GTK_ACCESSIBLE_STATE_SELECTED,
                                    on, -1);
    }
}

std::vector<Gtk::ListBoxRow*> SidebarWorkspaceRows::rows() const {
    // The workspace row comes first, then the command rows in member order, which is the order
    // rebuild compares and appends.
    std::vector<Gtk::ListBoxRow*> all{&workspaceRow_.row()};
    for (const auto& entry : commandRows_) all.push_back(&entry.row->row());
    return all;
}

}  // namespace tavrin
