#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/tmux_server.h"

namespace tavrin {

// The foreground process group of the controlling terminal of `processID`:
// field tpgid of /proc/<pid>/stat, or "/bin/ps -o tpgid= -p <pid>" through the
// server's launcher when /proc cannot be read. -1 when it cannot be learned.
std::int32_t foregroundProcessGroup(std::int32_t processID, const TmuxServer& server);

// tpgid from /proc alone; absent when the file cannot be read or parsed.
std::optional<std::int32_t> foregroundProcessGroupFromProc(std::int32_t processID);

// tpgid from the text of a /proc/<pid>/stat file (parsed after the last ')',
// since the command name may hold spaces and parentheses).
std::optional<std::int32_t> parseTerminalProcessGroup(std::string_view stat);

// tpgid from ps; -1 on a launch failure, a non-zero status, or an output that
// is not one decimal 32-bit integer once trimmed.
std::int32_t foregroundProcessGroupViaPS(std::int32_t processID, const TmuxServer& server);

// getpgid, or -1 when it fails.
std::int32_t processGroup(std::int32_t processID);

}  // namespace tavrin
