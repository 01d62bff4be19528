#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// A command runs by being typed into the shell's line editor, so it must be
// text that editor takes literally: control characters other than LF act as
// editing keys (and can leave the session unusable), and a very long line takes
// the editor minutes to take in.
inline constexpr std::size_t kMaximumCommandBytes = 16384;

// Why `command` cannot be typed into a shell (the first control character
// found, or its length), as the text a user reads; nothing when it can.
std::optional<std::string> untypeableCommandReason(std::string_view command);

}  // namespace tavrin
