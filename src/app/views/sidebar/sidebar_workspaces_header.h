/*
 * Declares the workspaces header box. The accessors expose its child widgets. The expand-all
 * button's icon, tooltip, accessible label and sensitivity come only from setExpandAll, which also
 * keeps the symbol for expandAllSymbol.
 */
#pragma once

#include <functional>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "app/viewmodels/command_sidebar_rows.h"

namespace tavrin {

// "WORKSPACES" with the expand/collapse-all button and the new-workspace button.
class SidebarWorkspacesHeader : public Gtk::Box {
public:
    SidebarWorkspacesHeader(std::function<void()> toggleAll, std::function<void()> createWorkspace);

    void setExpandAll(const ExpandAllButtonPresentation& presentation);
    Gtk::Button& expandAllButton() { return expandAll_; }
    Gtk::Button& newWorkspaceButton() { return newWorkspace_; }
    Gtk::Label& title() { return title_; }
    // The symbol the expand/collapse-all button shows.
    const std::string& expandAllSymbol() const { return symbol_; }

private:
    Gtk::Label title_;
    Gtk::Button expandAll_;
    Gtk::Image expandAllImage_;
    Gtk::Button newWorkspace_;
    // Empty until setExpandAll is first called.
    std::string symbol_;
};

}  // namespace tavrin
