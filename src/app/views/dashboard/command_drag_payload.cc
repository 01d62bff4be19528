#include "app/views/dashboard/command_drag_payload.h"

namespace tavrin {

// Wraps the command's id string in a string GValue and builds a drag content provider from it.
Glib::RefPtr<Gdk::ContentProvider> commandDragContent(const SavedCommand& command) {
    Glib::Value<Glib::ustring> id;
    id.init(Glib::Value<Glib::ustring>::value_type());
    id.set(command.id.string());
    return Gdk::ContentProvider::create(id);
}

std::optional<std::string> droppedText(const Glib::ValueBase& value) {
    // A value that is not a string type, or a string GValue holding null, gives no text instead of
    // an empty string.
    if (!G_VALUE_HOLDS_STRING(value.gobj())) return std::nullopt;
    const char* text = g_value_get_string(value.gobj());
    if (!text) return std::nullopt;
    return std::string(text);
}

}  // namespace tavrin
