/*
 * Lays out the palette's bottom strip: a separator over a row that holds a leading box of shortcut
 * hint views, an expanding spacer and a trailing box. setHints compares each side with the hints
 * it last built and refills only the side that changed. The view accessors read the boxes'
 * children back as hint views.
 */
#include "app/views/palette/command_palette_footer_view.h"

#include <gtkmm/separator.h>

#include "app/views/common/accessible_text.h"
#include "app/views/palette/command_palette_shortcut_hint_view.h"

namespace tavrin {
namespace {

// Removes every child before appending, so the box shows exactly the given hints, in order.
void fill(Gtk::Box& box, const std::vector<CommandPaletteShortcutHint>& hints) {
    while (auto* child = box.get_first_child()) box.remove(*child);
    for (const auto& hint : hints) box.append(*Gtk::make_managed<CommandPaletteShortcutHintView>(hint));
}

// The cast holds only because fill puts nothing but hint views into these boxes.
std::vector<CommandPaletteShortcutHintView*> views(const Gtk::Box& box) {
    std::vector<CommandPaletteShortcutHintView*> found;
    for (auto* child = box.get_first_child(); child; child = child->get_next_sibling()) {
        found.push_back(static_cast<CommandPaletteShortcutHintView*>(const_cast<Gtk::Widget*>(child)));
    }
    return found;
}

}  // namespace

CommandPaletteFooterView::CommandPaletteFooterView(std::vector<CommandPaletteShortcutHint> leadingHints,
                                                   std::vector<CommandPaletteShortcutHint> trailingHints)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 0),
      row_(Gtk::Orientation::HORIZONTAL, 8),
      leadingBox_(Gtk::Orientation::HORIZONTAL, 8),
      trailingBox_(Gtk::Orientation::HORIZONTAL, 8) {
    add_css_class("palette-footer");
    setAccessibleText(*this, Gtk::Accessible::Property::LABEL, "Keyboard shortcuts");
    append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
    row_.set_margin_start(16);
    row_.set_margin_end(16);
    row_.set_margin_top(4);
    row_.set_margin_bottom(4);
    spacer_.set_hexpand(true);
    // The spacer takes all spare width, pushing the trailing hints to the right edge, and never
    // shrinks below 8 px.
    spacer_.set_size_request(8, -1);
    row_.append(leadingBox_);
    row_.append(spacer_);
    row_.append(trailingBox_);
    append(row_);
    // The boxes are filled before the vectors are moved, so leading_ and trailing_ match what is
    // shown, which is what setHints compares against.
    fill(leadingBox_, leadingHints);
    fill(trailingBox_, trailingHints);
    leading_ = std::move(leadingHints);
    trailing_ = std::move(trailingHints);
}

void CommandPaletteFooterView::setHints(std::vector<CommandPaletteShortcutHint> leadingHints,
                                        std::vector<CommandPaletteShortcutHint> trailingHints) {
    if (leadingHints != leading_) {
        fill(leadingBox_, leadingHints);
        leading_ = std::move(leadingHints);
    }
    if (trailingHints != trailing_) {
        fill(trailingBox_, trailingHints);
        trailing_ = std::move(trailingHints);
    }
}

std::vector<CommandPaletteShortcutHintView*> CommandPaletteFooterView::leadingViews() const {
    return views(leadingBox_);
}

std::vector<CommandPaletteShortcutHintView*> CommandPaletteFooterView::trailingViews() const {
    return views(trailingBox_);
}

}  // namespace tavrin
