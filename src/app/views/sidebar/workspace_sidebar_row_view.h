#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/dragsource.h>
#include <gtkmm/droptarget.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/label.h>

#include "app/viewmodels/menu_item_descriptor.h"
#include "app/views/common/scoped_connection.h"
#include "core/saved_workspace.h"

namespace tavrin {

// What a workspace row reports. The row changes nothing itself.
struct WorkspaceRowActions {
    std::function<void()> toggleExpanded;
    std::function<void()> select;
    // A dropped text, handed on from the main loop's next turn; the result is
    // not waited for.
    std::function<bool(const std::string& payload)> handleDrop;
    std::function<void()> rename;
    std::function<void()> remove;
    // Shows a menu at a point of a widget.
    std::function<void(std::vector<MenuItemDescriptor>, Gtk::Widget&, double, double)> showMenu;
};

// A workspace in the sidebar: the chevron, the name cut to one line and the
// number of ids it lists. A press selects it at once (also on the chevron), a
// double click on the row or a click on the chevron expands or collapses it;
// it drags out as "workspace:" and its id, and takes any dropped text.
class WorkspaceSidebarRowView : public Gtk::Box {
public:
    WorkspaceSidebarRowView(SavedWorkspace workspace, WorkspaceRowActions actions);
    ~WorkspaceSidebarRowView() override { *alive_ = false; }

    void setWorkspace(SavedWorkspace workspace);
    const SavedWorkspace& workspace() const { return workspace_; }
    // The chevron turns only for an animated change.
    void setExpanded(bool expanded, bool animated);
    bool isExpanded() const { return expanded_; }
    void setHighlighted(bool highlighted);
    bool isDropTargeted() const { return dropTargeted_; }

    std::string dragPayload() const { return "workspace:" + workspace_.id.string(); }
    Gtk::Button& chevron() { return chevron_; }
    Gtk::Label& name() { return name_; }
    Gtk::Label& count() { return count_; }

private:
    void pressed(int count, double x, double y);
    void setDropTargeted(bool targeted);
    void dropped(std::string text);

    SavedWorkspace workspace_;
    WorkspaceRowActions actions_;
    bool expanded_ = false;
    bool dropTargeted_ = false;
    Gtk::Button chevron_;
    Gtk::Label name_;
    Gtk::Label count_;
    ScopedConnection animationEnd_;
    // Drops handed on later do nothing once the row is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrin
