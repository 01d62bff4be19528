#pragma once

#include <string>

#include "core/tmux_server.h"

namespace tavrin {

// Presses one key (a tmux key name such as "C-u" or "Enter") in the session's
// pane. Throws the launch error or commandFailure.
void sendKey(const TmuxServer& server, const std::string& session, const std::string& keyName);

// Leaves copy mode (or any pane mode): up to four tests, each followed by a
// cancel while the pane is in a mode; then commandFailed "The terminal could not
// exit tmux copy mode.".
void cancelPaneModeIfNeeded(const TmuxServer& server, const std::string& session);

// Types one line into the pane and presses Enter. The line travels in a paste
// buffer of its own ("tavrin-input-<uuid>"), taken literally after "--", so a
// leading hyphen is text and two programs typing at once never mix. With
// `clearingCurrentInput` the prompt's input is erased first (C-u).
void sendLine(const TmuxServer& server, const std::string& session, const std::string& line, bool clearingCurrentInput);

}  // namespace tavrin
