/*
 * A button that cycles the list state's sort order on click and shows the current order through
 * CommandSortOrderPresentation. The accessible label and description are set once. `refresh` runs
 * at construction and on each sort-order change, and sets the icon, title, tooltip and accessible
 * value from the presentation of the current order.
 */
#include "app/views/popover/menu_bar_sort_order_button.h"

#include "app/viewmodels/command_sort_order_presentation.h"
#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_icons.h"

namespace tavrin {

MenuBarSortOrderButton::MenuBarSortOrderButton(MenuBarCommandListState& state) : state_(state) {
    add_css_class("menu-bar-sort-button");
    set_has_frame(false);
    set_focus_on_click(false);
    set_valign(Gtk::Align::CENTER);
    row_.append(icon_);
    row_.append(title_);
    set_child(row_);
    setAccessibleText(*this, Gtk::Accessible::Property::LABEL, CommandSortOrderPresentation::kAccessibleLabel);
    setAccessibleText(*this, Gtk::Accessible::Property::DESCRIPTION, CommandSortOrderPresentation::kAccessibleHint);
    // The click only changes the state; the button's look follows through the property's change
    // signal.
    signal_clicked().connect([this] { state_.cycleSortOrder(); });
    changed_ = state_.sortOrderProperty().signalChanged().connect([this] { refresh(); });
    refresh();
}

void MenuBarSortOrderButton::refresh() {
    const auto shown = CommandSortOrderPresentation::of(state_.sortOrder());
    icon_.set_from_icon_name(iconNameForSymbol(shown.symbol));
    title_.set_text(shown.title);
    set_tooltip_text(shown.help);
    // The value text carries the current order beside the fixed label and description.
    setAccessibleText(*this, Gtk::Accessible::Property::VALUE_TEXT, shown.title);
}

}  // namespace tavrin
