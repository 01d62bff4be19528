#pragma once

#include <optional>
#include <string>

#include <gdkmm/contentprovider.h>
#include <glibmm/value.h>

#include "app/views/common/dropped_text.h"
#include "core/saved_command.h"

namespace tavrin {

// What a dragged command carries: its id as upper-case UUID text.
Glib::RefPtr<Gdk::ContentProvider> commandDragContent(const SavedCommand& command);

}  // namespace tavrin
