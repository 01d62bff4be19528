/*
 * A button that selects one filter in the list state when clicked and shows whether that filter is
 * the selected one. `refresh` runs at construction and on every change of the selected-filter
 * property. It sets or clears three things together: the "selected" CSS class, the checkmark's
 * visibility and the SELECTED state flag.
 */
#include "app/views/popover/menu_bar_filter_chip.h"

#include "app/views/common/symbol_image.h"

namespace tavrin {

MenuBarFilterChip::MenuBarFilterChip(const std::string& title, MenuBarCommandFilter filter,
                                     MenuBarCommandListState& state)
    : filter_(filter), state_(state) {
    add_css_class("filter-chip");
    set_has_frame(false);
    set_focus_on_click(false);
    auto* checkmark = makeSymbolImage("checkmark");
    checkmark->add_css_class("checkmark");
    row_.append(*checkmark);
    title_.set_text(title);
    row_.append(title_);
    set_child(row_);
    signal_clicked().connect([this] { state_.selectFilter(filter_); });
    changed_ = state_.selectedFilterProperty().signalChanged().connect([this] { refresh(); });
    refresh();
}

void MenuBarFilterChip::refresh() {
    const bool selected = state_.selectedFilter() == filter_;
    // `isSelected` reads this class, so the class must be kept in step with the state.
    if (selected) {
        add_css_class("selected");
    } else {
        remove_css_class("selected");
    }
    // The first child is the checkmark appended in the constructor; it shows only on the selected
    // chip.
    row_.get_first_child()->set_visible(selected);
    if (selected) {
        // Passing false adds the flag to the widget's other state flags instead of replacing them.
        set_state_flags(Gtk::StateFlags::SELECTED, false);
    } else {
        unset_state_flags(Gtk::StateFlags::SELECTED);
    }
}

}  // namespace tavrin
