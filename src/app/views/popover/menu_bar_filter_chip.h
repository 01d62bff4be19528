#pragma once

#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/viewmodels/menu_bar_command_list_state.h"
#include "app/viewmodels/scoped_connection.h"

namespace tavrin {

// One chip of the popover's filter strip: selected while the state's filter
// is its own, a click selects it. Stands in for the shared filter chip until
// that one lands; it draws through the same CSS classes.
class MenuBarFilterChip : public Gtk::Button {
public:
    MenuBarFilterChip(const std::string& title, MenuBarCommandFilter filter, MenuBarCommandListState& state);

    const MenuBarCommandFilter& filter() const { return filter_; }
    bool isSelected() const { return has_css_class("selected"); }
    std::string title() const { return title_.get_text(); }

private:
    void refresh();

    MenuBarCommandFilter filter_;
    MenuBarCommandListState& state_;
    Gtk::Box row_{Gtk::Orientation::HORIZONTAL, 4};
    Gtk::Label title_;
    ScopedConnection changed_;
};

}  // namespace tavrin
