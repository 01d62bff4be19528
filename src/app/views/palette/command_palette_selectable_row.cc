/*
 * Base behaviour of the palette's rows: a horizontal box that tracks selected, hovered and
 * confirming flags and turns them into a single fill CSS class through
 * CommandPaletteRowPresentation, swapping classes only when the name changes. A primary-button
 * click gesture calls the activate callback on a single click released inside the row. A motion
 * controller sets the hover flag. Static helpers build the text column, single-line labels and
 * icon tiles that subclasses compose.
 */
#include "app/views/palette/command_palette_selectable_row.h"

#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>

#include "app/viewmodels/command_palette_row_presentation.h"
#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {

CommandPaletteSelectableRow::CommandPaletteSelectableRow(std::function<void()> activate)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 8), activate_(std::move(activate)) {
    add_css_class("palette-row");
    // The selected state is set to false at once so it is always present; setSelected keeps it
    // current.
    setAccessibleFlag(*this, Gtk::Accessible::State::SELECTED, false);

    auto click = Gtk::GestureClick::create();
    click->set_button(GDK_BUTTON_PRIMARY);
    // The press count is kept for the release handler, so a double click (count 2) does not
    // activate.
    click->signal_pressed().connect([this](int count, double, double) { pressCount_ = count; });
    click->signal_released().connect([this](int, double x, double y) {
        // One click only; a release outside the row is no click.
        if (pressCount_ != 1 || !contains(x, y)) return;
        if (activate_) activate_();
    });
    add_controller(click);

    auto motion = Gtk::EventControllerMotion::create();
    motion->signal_enter().connect([this](double, double) {
        // Hover only changes the fill; the palette's selection is left alone.
        hovered_ = true;
        refreshFill();
    });
    motion->signal_leave().connect([this] {
        hovered_ = false;
        refreshFill();
    });
    add_controller(motion);
}

void CommandPaletteSelectableRow::setSelected(bool selected) {
    // A repeated value returns early, leaving the CSS and accessible state untouched.
    if (selected == selected_) return;
    selected_ = selected;
    setAccessibleFlag(*this, Gtk::Accessible::State::SELECTED, selected);
    refreshFill();
}

void CommandPaletteSelectableRow::setDeletionConfirmation(bool confirming) {
    if (confirming == confirming_) return;
    confirming_ = confirming;
    refreshFill();
}

void CommandPaletteSelectableRow::refreshFill() {
    // The three flags pick the fill, and fillCssClass gives its class name; an empty name adds no
    // class.
    const std::string fill(CommandPaletteRowPresentation::fillCssClass(
        CommandPaletteRowPresentation::fill(selected_, hovered_, confirming_)));
    // The old class is removed before the new one is added, so the row carries at most one fill
    // class.
    if (fill == fillClass_) return;
    if (!fillClass_.empty()) remove_css_class(fillClass_);
    fillClass_ = fill;
    if (!fillClass_.empty()) add_css_class(fillClass_);
}

Gtk::Box* CommandPaletteSelectableRow::makeTextColumn() {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    column->set_hexpand(true);
    column->set_halign(Gtk::Align::FILL);
    column->set_valign(Gtk::Align::CENTER);
    return column;
}

Gtk::Label* CommandPaletteSelectableRow::makeLine(const std::string& text, std::initializer_list<const char*> classes) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_text(text);
    // Markup is off, so characters such as < or & in command text show as typed.
    label->set_use_markup(false);
    label->set_single_line_mode(true);
    label->set_ellipsize(Pango::EllipsizeMode::END);
    label->set_xalign(0);
    for (const char* name : classes) label->add_css_class(name);
    return label;
}

Gtk::Widget* CommandPaletteSelectableRow::makeIconTile(const std::string& symbol, const char* colour) {
    auto* tile = Gtk::make_managed<Gtk::Box>();
    tile->add_css_class("palette-icon-tile");
    // colour is used as a CSS class name as it stands.
    tile->add_css_class(colour);
    tile->set_size_request(24, 24);
    tile->set_hexpand(false);
    tile->set_halign(Gtk::Align::CENTER);
    tile->set_valign(Gtk::Align::CENTER);
    auto* image = makeSymbolImage(symbol);
    image->set_size_request(24, 24);
    image->set_halign(Gtk::Align::CENTER);
    image->set_valign(Gtk::Align::CENTER);
    tile->append(*image);
    // The tile is hidden from the accessibility tree, so only the row's labels are read.
    setAccessibleFlag(*tile, Gtk::Accessible::State::HIDDEN, true);
    return tile;
}

}  // namespace tavrin
