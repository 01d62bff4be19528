/*
 * Lays out one cap per display component of the shortcut. Each cap is hidden from accessibility,
 * and the row gets one label built by accessibleLabel.
 */
#include "app/views/common/hot_key_shortcut_view.h"

#include "app/views/common/hot_key_cap_view.h"

namespace tavrin {

HotKeyShortcutView::HotKeyShortcutView(const HotKeyShortcut& shortcut) : Gtk::Box(Gtk::Orientation::HORIZONTAL, 4) {
    set_valign(Gtk::Align::CENTER);
    add_css_class("hot-key-shortcut");
    for (const auto& component : shortcut.displayComponents()) {
        // Caption font, 6 px side padding, at least 24 by 22 px, and 5 px corners.
        auto* cap = Gtk::make_managed<HotKeyCapView>(component, std::vector<std::string>{"key-cap-caption"}, 6, 24, 22, 5);
        // Told apart by position: two equal texts are two caps.
        Glib::Value<bool> hidden;
        hidden.init(Glib::Value<bool>::value_type());
        hidden.set(true);
        cap->update_state(Gtk::Accessible::State::HIDDEN, hidden);
        append(*cap);
    }
    Glib::Value<Glib::ustring> label;
    label.init(Glib::Value<Glib::ustring>::value_type());
    label.set(accessibleLabel(shortcut));
    // A screen reader reads the whole shortcut once instead of cap by cap.
    update_property(Gtk::Accessible::Property::LABEL, label);
}

std::string HotKeyShortcutView::accessibleLabel(const HotKeyShortcut& shortcut) {
    std::string label;
    bool first = true;
    for (const auto& component : shortcut.displayComponents()) {
        // A space goes before every component but the first: {Ctrl, Shift, K} gives "Ctrl Shift
        // K", and no components give an empty label.
        if (!first) label += ' ';
        label += component;
        first = false;
    }
    return label;
}

}  // namespace tavrin
