#pragma once

#include <optional>
#include <string>

#include <gdkmm/contentprovider.h>
#include <glibmm/value.h>

#include "core/saved_command.h"

namespace tavrin {

// What a dragged command carries: its id as upper-case UUID text.
Glib::RefPtr<Gdk::ContentProvider> commandDragContent(const SavedCommand& command);

// The text a string drop target received, or none for anything else.
std::optional<std::string> droppedText(const Glib::ValueBase& value);

}  // namespace tavrin
