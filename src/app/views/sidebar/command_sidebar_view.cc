/*
 * Builds the main window's sidebar: a selectable list of fixed destinations, a header row, then
 * the rows of each workspace section, with an update footer below. Destination rows are made by
 * appendDestination and kept in destinations_. Workspace sections are SidebarWorkspaceRows, kept
 * in sections_ by workspace id and reused across rebuilds. setWorkspaces and setCommands lead to
 * rebuild(), which reorders the list only when its rows differ, then reapplies expansion, run
 * states and highlights. Model and navigation signals call the refresh methods directly, and
 * settingSelection_ marks the selections the view makes itself.
 */
#include "app/views/sidebar/command_sidebar_view.h"

#include <algorithm>

#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "app/views/common/symbol_image.h"

namespace tavrin {

CommandSidebarView::CommandSidebarView(SidebarNavigationState navigation, CommandSidebarServices services,
                                       CommandSidebarActions actions, std::vector<SavedWorkspace> workspaces,
                                       std::vector<SavedCommand> commands)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0), navigation_(navigation, *services.runtime),
      services_(std::move(services)), actions_(std::move(actions)), expansion_(services_.userDefaults),
      header_([this] { toggleAll(); },
              [this] {
                  // When the window gave no createWorkspace action, the header's add button does
                  // nothing.
                  if (actions_.createWorkspace) actions_.createWorkspace();
              }),
      footer_(Gtk::Orientation::HORIZONTAL), updateButton_(services_.updateController) {
    add_css_class("command-sidebar");

    list_.add_css_class("navigation-sidebar");
    list_.set_selection_mode(Gtk::SelectionMode::SINGLE);
    // The destinations come first, then the header row; rebuild() treats every row after
    // headerRow_ as a workspace row, so this order must hold.
    appendDestination(CommandListFilter::dashboard, "Commands", "tablecells");
    appendDestination(CommandListFilter::ports, "Ports", "network");
    appendDestination(CommandListFilter::settings, "Settings", "gearshape");
    headerRow_.add_css_class("sidebar-header-row");
    // The header row can be neither selected nor activated, so it never takes part in choosing a
    // destination.
    headerRow_.set_selectable(false);
    headerRow_.set_activatable(false);
    headerRow_.set_child(header_);
    list_.append(headerRow_);
    // Only a click or Return chooses: the list also selects its first row
    // when it merely takes the keyboard focus (as a window opens), which
    // must not move the window away from a command a link just opened.
    list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
        // Only destination rows lead somewhere; any other row finds no match here and nothing
        // happens.
        for (const auto& [destination, destinationRow] : destinations_) {
            if (row == destinationRow) {
                navigation_.chooseDestination(destination);
                return;
            }
        }
    });
    list_.signal_row_selected().connect([this](Gtk::ListBoxRow*) {
        // Whatever the list selected by itself, it shows the window's
        // destination again.
        if (!settingSelection_) refreshHighlights();
    });

    scroller_.set_child(list_);
    scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
    scroller_.set_vexpand(true);
    append(scroller_);

    footer_.add_css_class("sidebar-footer");
    footer_.append(updateButton_);
    append(footer_);
    // The menu is parented to the sidebar so that showMenu can place it in sidebar coordinates;
    // the destructor unparents it.
    menu_.set_parent(*this);

    const auto& nav = navigation_.state();
    // The selected workspace, the selected command and the selection itself all lead to the same
    // refreshHighlights.
    for (auto* property : {&nav.selectedWorkspaceID, &nav.selectedCommandID}) {
        connections_.emplace_back(property->signalChanged().connect([this] { refreshHighlights(); }));
    }
    connections_.emplace_back(nav.selection.signalChanged().connect([this] { refreshHighlights(); }));
    auto& model = *services_.model;
    // A change to any of the three run-state sets leads to refreshRunStates, which redraws only
    // the rows whose state moved.
    for (auto* property : {&model.runningCommandIDs(), &model.startingCommandIDs(), &model.stoppingCommandIDs()}) {
        connections_.emplace_back(property->signalChanged().connect([this] { refreshRunStates(); }));
    }
    connections_.emplace_back(model.faviconImagesByCommandID().signalChanged().connect([this] { refreshFavicons(); }));
    auto& update = services_.updateController;
    // Set once here, then kept in step by the connection below.
    footer_.set_visible(update.isReadyToInstall());
    connections_.emplace_back(update.isReadyToInstall().signalChanged().connect(
        [this] { footer_.set_visible(services_.updateController.isReadyToInstall()); }));

    // The lists are stored last, once everything rebuild() uses exists, and workspacesChanged then
    // builds the rows from them.
    workspaces_ = std::move(workspaces);
    commands_ = std::move(commands);
    workspacesChanged();
}

CommandSidebarView::~CommandSidebarView() {
    // The signals are cut first, so no model or navigation signal reaches this view while its
    // members are being torn down.
    for (auto& connection : connections_) connection.disconnect();
    // Undoes the set_parent made in the constructor, and only while the menu still has a parent.
    if (menu_.get_parent()) menu_.unparent();
}

void CommandSidebarView::appendDestination(CommandListFilter destination, const char* title, const char* symbol) {
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    row->add_css_class("sidebar-destination");
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    content->append(*makeSymbolImage(symbol));
    auto* label = Gtk::make_managed<Gtk::Label>(title);
    label->set_xalign(0);
    content->append(*label);
    row->set_child(*content);
    list_.append(*row);
    destinations_.emplace_back(destination, row);
}

Gtk::ListBoxRow& CommandSidebarView::destinationRow(CommandListFilter destination) {
    for (const auto& [candidate, row] : destinations_) {
        if (candidate == destination) return *row;
    }
    // Only the three destinations added in the constructor have rows; any other filter value
    // throws.
    throw std::out_of_range("no row for that destination");
}

SidebarWorkspaceRows* CommandSidebarView::workspaceRows(const Uuid& workspaceID) {
    auto found = sections_.find(workspaceID);
    // Only workspaces shown by the last rebuild have a section here.
    return found == sections_.end() ? nullptr : found->second.get();
}

const SavedWorkspace* CommandSidebarView::workspace(const Uuid& id) const {
    // A linear search over the stored workspaces; the first one whose id matches is returned.
    auto found = std::find_if(workspaces_.begin(), workspaces_.end(), [&](const SavedWorkspace& w) { return w.id == id; });
    return found == workspaces_.end() ? nullptr : &*found;
}

void CommandSidebarView::setWorkspaces(std::vector<SavedWorkspace> workspaces) {
    workspaces_ = std::move(workspaces);
    workspacesChanged();
}

void CommandSidebarView::setCommands(std::vector<SavedCommand> commands) {
    commands_ = std::move(commands);
    rebuild();
}

// The expansion store is given the current ids first, so that rebuild reads expansion after this
// update.
void CommandSidebarView::workspacesChanged() {
    std::vector<Uuid> ids;
    ids.reserve(workspaces_.size());
    for (const auto& w : workspaces_) ids.push_back(w.id);
    expansion_.workspacesChanged(ids);
    rebuild();
}

WorkspaceRowActions CommandSidebarView::workspaceActions(const Uuid& workspaceID) {
    // The workspace is looked up when an action runs, so it is the one shown now.
    WorkspaceRowActions row;
    row.toggleExpanded = [this, workspaceID] { toggleWorkspace(workspaceID); };
    row.select = [this, workspaceID] { navigation_.selectWorkspace(workspaceID); };
    row.handleDrop = [this, workspaceID](const std::string& payload) {
        const auto* target = workspace(workspaceID);
        if (!target || !actions_.handleDrop) return false;
        // The window's handler gets a copy, not a pointer into workspaces_, which setWorkspaces
        // replaces.
        return actions_.handleDrop(payload, SavedWorkspace(*target));
    };
    row.rename = [this, workspaceID] {
        if (const auto* target = workspace(workspaceID); target && actions_.renameWorkspace) {
            actions_.renameWorkspace(SavedWorkspace(*target));
        }
    };
    row.remove = [this, workspaceID] {
        if (const auto* target = workspace(workspaceID); target && actions_.removeWorkspace) {
            actions_.removeWorkspace(SavedWorkspace(*target));
        }
    };
    row.showMenu = [this](std::vector<MenuItemDescriptor> items, Gtk::Widget& widget, double x, double y) {
        showMenu(std::move(items), widget, x, y);
    };
    return row;
}

WorkspaceCommandSidebarRowView* CommandSidebarView::makeCommandView(const SavedCommand& command) {
    WorkspaceCommandRowActions row;
    // The command actions are the window's own and are passed on as they are; an empty one stays
    // empty.
    row.open = actions_.openCommand;
    row.edit = actions_.editCommand;
    row.remove = actions_.removeCommand;
    row.showMenu = [this](std::vector<MenuItemDescriptor> items, Gtk::Widget& widget, double x, double y) {
        showMenu(std::move(items), widget, x, y);
    };
    // The view is managed, so the container it is put into owns it.
    return Gtk::make_managed<WorkspaceCommandSidebarRowView>(command, *services_.model, std::move(row));
}

void CommandSidebarView::toggleWorkspace(const Uuid& id) {
    expansion_.toggleWorkspace(id);
    // Toggles animate; rebuilds apply the expansion without animation.
    applyExpansion(true);
}

void CommandSidebarView::toggleAll() {
    expansion_.toggleAllWorkspaces();
    applyExpansion(true);
}

void CommandSidebarView::applyExpansion(bool animated) {
    for (auto& [id, section] : sections_) section->setExpanded(expansion_.isExpanded(id), animated);
    // The header button reflects whether there are any workspaces and whether every one of them is
    // expanded.
    header_.setExpandAll(expandAllButtonPresentation(!workspaces_.empty(), expansion_.allExpanded()));
}

void CommandSidebarView::rebuild() {
    auto sections = sidebarSections(workspaces_, commands_, expansion_.expandedWorkspaceIDs().get());
    std::map<Uuid, std::unique_ptr<SidebarWorkspaceRows>> kept;
    std::vector<Gtk::ListBoxRow*> wanted;
    for (const auto& section : sections) {
        const Uuid id = section.workspace.id;
        // Skips a later section whose workspace id was already taken in this pass.
        if (kept.count(id) != 0) continue;  // a repeated id shows once
        auto found = sections_.find(id);
        std::unique_ptr<SidebarWorkspaceRows> rows;
        if (found != sections_.end()) {
            // An existing section is moved out of sections_ together with its rows and views;
            // whatever is left in sections_ afterwards belongs to workspaces that are no longer
            // shown.
            rows = std::move(found->second);
            sections_.erase(found);
        } else {
            rows = std::make_unique<SidebarWorkspaceRows>(
                section.workspace, workspaceActions(id),
                [this](const SavedCommand& command) { return makeCommandView(command); });
        }
        // show() rebuilds command rows only when the members changed; the old rows leave the list
        // as their OwnedListBoxRows are destroyed.
        rows->show(section);
        auto list = rows->rows();
        wanted.insert(wanted.end(), list.begin(), list.end());
        kept.emplace(id, std::move(rows));
    }
    // What the list holds below the header now (rows of rebuilt commands
    // have left it already).
    std::vector<Gtk::ListBoxRow*> shown;
    for (auto* child = headerRow_.get_next_sibling(); child; child = child->get_next_sibling()) {
        if (auto* row = dynamic_cast<Gtk::ListBoxRow*>(child)) shown.push_back(row);
    }
    // Example: with one workspace A holding commands c1 and c2, wanted is [A, c1, c2]; if the list
    // already shows exactly that, it is left alone, and otherwise every row below the header is
    // removed and appended again in this order.
    if (wanted != shown) {
        // The removed rows survive, because each OwnedListBoxRow holds its own reference.
        for (auto* row : shown) list_.remove(*row);
        for (auto* row : wanted) list_.append(*row);
    }
    // Sections of vanished workspaces leave the list as they go.
    sections_ = std::move(kept);
    applyExpansion(false);
    rowStates_.update(commands_, services_.model->runningCommandIDs().get(),
                      services_.model->startingCommandIDs().get(), services_.model->stoppingCommandIDs().get());
    refreshRunStates();
    refreshHighlights();
}

void CommandSidebarView::refreshHighlights() {
    // Marks the selection changes below as the view's own, so the row-selected handler ignores
    // them.
    settingSelection_ = true;
    Gtk::ListBoxRow* selected = nullptr;
    for (const auto& [destination, row] : destinations_) {
        // If more than one destination is highlighted, the last one in list order is the one
        // selected.
        if (navigation_.isDestinationHighlighted(destination)) selected = row;
    }
    if (selected) {
        // The list is changed only when its selection differs, so no needless selection change is
        // made.
        if (list_.get_selected_row() != selected) list_.select_row(*selected);
    } else if (list_.get_selected_row()) {
        list_.unselect_all();
    }
    settingSelection_ = false;
    // Workspace and command highlights do not touch the list's selection, so they are set after
    // the flag is cleared.
    for (auto& [id, section] : sections_) {
        section->workspaceView().setHighlighted(navigation_.isWorkspaceHighlighted(id));
        section->highlightCommands([this](const Uuid& commandID) { return navigation_.isCommandHighlighted(commandID); });
    }
}

void CommandSidebarView::refreshRunStates() {
    auto& model = *services_.model;
    auto changed = rowStates_.update(commands_, model.runningCommandIDs().get(), model.startingCommandIDs().get(),
                                     model.stoppingCommandIDs().get());
    // An empty set means no command changed state, so no row is redrawn.
    if (changed.empty()) return;
    for (auto& [id, section] : sections_) {
        for (auto* view : section->commandViews()) {
            // Example: if only command X moved from starting to running, changed holds X alone,
            // and only X's view refreshes.
            if (changed.count(view->command().id) != 0) view->refresh();
        }
    }
}

void CommandSidebarView::refreshFavicons() {
    for (auto& [id, section] : sections_) {
        // Favicon changes carry no set of changed commands, so every command view refreshes.
        for (auto* view : section->commandViews()) view->refresh();
    }
}

void CommandSidebarView::showMenu(std::vector<MenuItemDescriptor> items, Gtk::Widget& widget, double x, double y) {
    menu_.setItems(std::move(items));
    double tx = x, ty = y;
    // Converts the click point from the clicked widget's coordinates into the sidebar's, where the
    // menu is parented; tx and ty start as the given point.
    widget.translate_coordinates(*this, x, y, tx, ty);
    menu_.popupAt(tx, ty);
}

}  // namespace tavrin
