/*
 * A borderless button that shows a check mark and a label, toggles the check mark, the "selected"
 * style class and the accessible selected state in setSelected, and runs the press callback on
 * every click.
 */
#include "app/views/palette/command_palette_filter_chip.h"

#include <gtkmm/box.h>

#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {

CommandPaletteFilterChip::CommandPaletteFilterChip(const std::string& title, std::function<void()> press) {
    add_css_class("filter-chip");
    set_has_frame(false);
    set_focus_on_click(false);
    // The chip never takes keyboard focus, so the palette's search field keeps it.
    set_focusable(false);
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    row->set_valign(Gtk::Align::CENTER);
    check_ = makeSymbolImage("checkmark");
    row->append(*check_);
    label_.set_text(title);
    label_.set_single_line_mode(true);
    row->append(label_);
    set_child(*row);
    signal_clicked().connect([press = std::move(press)] {
        // An empty callback is allowed; the click then does nothing.
        if (press) press();
    });
    // selected_ starts true, so this call gets past the early return in setSelected and hides the
    // check mark, drops the style class and clears the accessible state.
    setSelected(false);
}

void CommandPaletteFilterChip::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    check_->set_visible(selected);
    if (selected) {
        add_css_class("selected");
    } else {
        remove_css_class("selected");
    }
    setAccessibleFlag(*this, Gtk::Accessible::State::SELECTED, selected);
}

}  // namespace tavrin
