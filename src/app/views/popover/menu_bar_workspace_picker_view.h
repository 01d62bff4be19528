#pragma once

#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include "app/viewmodels/menu_bar_command_list_state.h"
#include "app/viewmodels/scoped_connection.h"
#include "app/views/common/filter_chip_button.h"
#include "app/views/popover/menu_bar_sort_order_button.h"

namespace tavrin {

// The popover's filter strip: "All", "Recent", "Running" and a chip per
// workspace, scrolling sideways without a bar when they do not fit, and the
// sort button, which stays at the right end.
class MenuBarWorkspacePickerView : public Gtk::Box {
public:
    explicit MenuBarWorkspacePickerView(MenuBarCommandListState& state);

    using Chip = FilterChipButton<MenuBarCommandFilter>;

    const std::vector<Chip*>& chips() const { return chipWidgets_; }
    Gtk::ScrolledWindow& scroller() { return scroller_; }
    MenuBarSortOrderButton& sortButton() { return sortButton_; }

private:
    void rebuild();

    MenuBarCommandListState& state_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Box chipRow_{Gtk::Orientation::HORIZONTAL, 4};
    MenuBarSortOrderButton sortButton_;
    std::vector<MenuBarCommandListState::Chip> shown_;
    std::vector<Chip*> chipWidgets_;
    ScopedConnection changed_;
};

}  // namespace tavrin
