#pragma once

#include <optional>
#include <string>

#include <glibmm/value.h>

namespace tavrin {

// The text a string drop target received; none for any other value.
std::optional<std::string> droppedText(const Glib::ValueBase& value);

}  // namespace tavrin
