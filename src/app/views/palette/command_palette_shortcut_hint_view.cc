/*
 * Builds a footer hint as a box of key caps followed by a label. The box carries the hint's
 * accessibility label, while each cap and the label are hidden, so the hint is read once.
 */
#include "app/views/palette/command_palette_shortcut_hint_view.h"

#include <gtkmm/label.h>

#include "app/views/common/accessible_text.h"
#include "app/views/common/hot_key_cap_view.h"

namespace tavrin {

CommandPaletteShortcutHintView::CommandPaletteShortcutHintView(const CommandPaletteShortcutHint& hint)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 5), hint_(hint), caps_(Gtk::Orientation::HORIZONTAL, 2) {
    add_css_class("palette-hint");
    set_valign(Gtk::Align::CENTER);
    setAccessibleText(*this, Gtk::Accessible::Property::LABEL, hint_.accessibilityLabel());
    caps_.set_valign(Gtk::Align::CENTER);
    for (const auto& key : hint_.keys) {
        auto* cap = Gtk::make_managed<HotKeyCapView>(key, std::vector<std::string>{"key-cap-callout"}, 4, 22, 24, 4);
        // The row speaks for its caps and label.
        setAccessibleFlag(*cap, Gtk::Accessible::State::HIDDEN, true);
        caps_.append(*cap);
    }
    append(caps_);
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_text(hint_.label);
    label->add_css_class("palette-hint-label");
    // Hidden as well, so the text is not read a second time after the box's label.
    setAccessibleFlag(*label, Gtk::Accessible::State::HIDDEN, true);
    append(*label);
}

}  // namespace tavrin
