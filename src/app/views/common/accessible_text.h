#pragma once

#include <string>

#include <gtkmm/accessible.h>

namespace tavrin {

// Sets a text property (label, description) of what a screen reader says.
void setAccessibleText(Gtk::Accessible& accessible, Gtk::Accessible::Property property, const std::string& text);
// Sets a true-or-false state (hidden, selected).
void setAccessibleFlag(Gtk::Accessible& accessible, Gtk::Accessible::State state, bool value);

}  // namespace tavrin
