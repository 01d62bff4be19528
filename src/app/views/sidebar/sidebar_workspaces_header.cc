/*
 * Builds the sidebar's workspaces header as a horizontal box: a title label that takes the spare
 * width, then two flat buttons that pass their clicks to the callbacks given at construction. The
 * expand-all button starts with no icon, tooltip or label. setExpandAll fills these in and may be
 * called again whenever the presentation changes. It also records the symbol so it can be read
 * back.
 */
#include "app/views/sidebar/sidebar_workspaces_header.h"

#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_icons.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {

SidebarWorkspacesHeader::SidebarWorkspacesHeader(std::function<void()> toggleAll,
                                                 std::function<void()> createWorkspace)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 4) {
    add_css_class("sidebar-workspaces-header");
    set_valign(Gtk::Align::CENTER);

    title_.set_text("WORKSPACES");
    title_.add_css_class("sidebar-header-title");
    title_.set_xalign(0);
    title_.set_hexpand(true);
    // The sidebar may be dragged down to its narrowest: the title gives way.
    title_.set_ellipsize(Pango::EllipsizeMode::END);
    title_.set_size_request(-1, 24);
    append(title_);

    // Both buttons get the same flat look and do not take focus when clicked, so a click leaves
    // keyboard focus where it was.
    for (auto* button : {&expandAll_, &newWorkspace_}) {
        button->set_has_frame(false);
        button->set_focus_on_click(false);
        button->add_css_class("sidebar-header-button");
        button->set_valign(Gtk::Align::CENTER);
    }
    expandAll_.set_child(expandAllImage_);
    // The callback is moved into the lambda. An empty std::function is skipped rather than called,
    // since calling it would throw std::bad_function_call.
    expandAll_.signal_clicked().connect([toggle = std::move(toggleAll)] {
        if (toggle) toggle();
    });
    append(expandAll_);

    newWorkspace_.set_child(*makeSymbolImage("plus"));
    newWorkspace_.set_tooltip_text("New Workspace");
    setAccessibleText(newWorkspace_, Gtk::Accessible::Property::LABEL, "New Workspace");
    newWorkspace_.signal_clicked().connect([create = std::move(createWorkspace)] {
        if (create) create();
    });
    append(newWorkspace_);
}

void SidebarWorkspacesHeader::setExpandAll(const ExpandAllButtonPresentation& presentation) {
    symbol_ = presentation.symbol;
    expandAllImage_.set_from_icon_name(iconNameForSymbol(presentation.symbol));
    expandAll_.set_tooltip_text(presentation.help);
    setAccessibleText(expandAll_, Gtk::Accessible::Property::LABEL, presentation.help);
    expandAll_.set_sensitive(presentation.enabled);
}

}  // namespace tavrin
