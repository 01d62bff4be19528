#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include "app/viewmodels/menu_bar_command_list_state.h"
#include "app/viewmodels/scoped_connection.h"

namespace tavrin {

// The popover's search box on its card: the magnifier, a one-line field
// ("Search commands") bound both ways to the state's search text, and a
// clear button only while the text is not empty.
class MenuBarCommandSearchField : public Gtk::Box {
public:
    explicit MenuBarCommandSearchField(MenuBarCommandListState& state);

    Gtk::Entry& entry() { return entry_; }
    Gtk::Button& clearButton() { return clear_; }

private:
    void refresh();

    MenuBarCommandListState& state_;
    Gtk::Entry entry_;
    Gtk::Button clear_;
    ScopedConnection changed_;
    bool updating_ = false;
};

}  // namespace tavrin
