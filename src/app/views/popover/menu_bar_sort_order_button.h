#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include "app/viewmodels/menu_bar_command_list_state.h"
#include "app/viewmodels/scoped_connection.h"

namespace tavrin {

// The popover's sort control: the current order's symbol and title on a
// capsule, its help as tooltip; a click moves to the next order of the
// cycle, which the state stores.
class MenuBarSortOrderButton : public Gtk::Button {
public:
    explicit MenuBarSortOrderButton(MenuBarCommandListState& state);

    std::string title() const { return title_.get_text(); }

private:
    void refresh();

    MenuBarCommandListState& state_;
    Gtk::Box row_{Gtk::Orientation::HORIZONTAL, 4};
    Gtk::Image icon_;
    Gtk::Label title_;
    ScopedConnection changed_;
};

}  // namespace tavrin
