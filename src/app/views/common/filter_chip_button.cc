/*
 * The constructor lays a hidden checkmark and a plain title in one row. The templated chip calls
 * showSelected on every selection change; it switches the checkmark, the selected CSS class and
 * the accessible SELECTED state together.
 */
#include "app/views/common/filter_chip_button.h"

#include "app/views/common/symbol_icons.h"

namespace tavrin {

FilterChipButtonBase::FilterChipButtonBase(const std::string& title) : row_(Gtk::Orientation::HORIZONTAL, 4) {
    add_css_class("filter-chip");
    set_has_frame(false);
    set_focus_on_click(false);
    row_.set_valign(Gtk::Align::CENTER);
    checkmark_.set_from_icon_name(iconNameForSymbol("checkmark"));
    checkmark_.set_visible(false);
    row_.append(checkmark_);
    title_.set_text(title);
    // With markup and underlines off, a title containing "<" or "_" shows literally.
    title_.set_use_markup(false);
    title_.set_use_underline(false);
    row_.append(title_);
    set_child(row_);
}

void FilterChipButtonBase::showSelected(bool selected) {
    selected_ = selected;
    checkmark_.set_visible(selected);
    if (selected) {
        add_css_class("selected");
        Glib::Value<bool> value;
        value.init(Glib::Value<bool>::value_type());
        value.set(true);
        update_state(Gtk::Accessible::State::SELECTED, value);
    } else {
        remove_css_class("selected");
        // Deselecting resets the accessible state rather than setting it to false.
        reset_state(Gtk::Accessible::State::SELECTED);
    }
}

}  // namespace tavrin
