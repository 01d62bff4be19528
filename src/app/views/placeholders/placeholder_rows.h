#pragma once

// Placeholder: shared by the placeholder views; delete with the last of them.

#include <string>

#include <gtkmm/label.h>

namespace tavrin {

// A list row's plain-text label, left-aligned.
inline Gtk::Label* plainRowLabel(const std::string& text) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_text(text);
    label->set_xalign(0);
    label->set_margin(8);
    return label;
}

}  // namespace tavrin
