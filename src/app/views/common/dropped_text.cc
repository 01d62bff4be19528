/*
 * Reads a dropped GValue as text, giving none for non-string values and for a null string.
 */
#include "app/views/common/dropped_text.h"

namespace tavrin {

std::optional<std::string> droppedText(const Glib::ValueBase& value) {
    if (!G_VALUE_HOLDS_STRING(value.gobj())) return std::nullopt;
    const char* text = g_value_get_string(value.gobj());
    if (!text) return std::nullopt;
    return std::string(text);
}

}  // namespace tavrin
