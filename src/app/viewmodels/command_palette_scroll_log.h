#pragma once

#include <functional>
#include <string>

#include "app/viewmodels/command_palette_rect.h"

namespace tavrin {

// Where the palette's scroll diagnostics go: one message per call, written
// to the log as "[CommandPaletteScroll] " and the message.
using CommandPaletteScrollLog = std::function<void(const std::string& message)>;

// The system log at debug level (shown with G_MESSAGES_DEBUG=Tavrin).
CommandPaletteScrollLog commandPaletteScrollLog();

// The number forms of the diagnostics: a rectangle as "{{0, 0}, {300, 40}}"
// (each number in its shortest exact form), a length as "16.0" or "10.5"
// (".0" for whole values), a truth value as "true" or "false".
std::string describeRect(const CommandPaletteRect& rect);
std::string describeLength(double value);
std::string describeFlag(bool value);

}  // namespace tavrin
