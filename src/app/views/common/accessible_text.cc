/*
 * Wraps a string or a bool in a typed Glib value and passes it to the accessible's update_property
 * or update_state. Each call sets a single property or state.
 */
#include "app/views/common/accessible_text.h"

namespace tavrin {

void setAccessibleText(Gtk::Accessible& accessible, Gtk::Accessible::Property property, const std::string& text) {
    Glib::Value<Glib::ustring> value;
    // The value must be initialised with its GType before set() can store into it.
    value.init(Glib::Value<Glib::ustring>::value_type());
    value.set(text);
    accessible.update_property(property, value);
}

void setAccessibleFlag(Gtk::Accessible& accessible, Gtk::Accessible::State state, bool value) {
    Glib::Value<bool> flag;
    flag.init(Glib::Value<bool>::value_type());
    flag.set(value);
    accessible.update_state(state, flag);
}

}  // namespace tavrin
