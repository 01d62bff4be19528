#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavrin {

// The argument words of the tmux calls only the application's client makes
// (the session protocol shared with the core runtime is in core/tmux_calls.h),
// after the server prefix "-L tavrin -f /dev/null", plus its one ps call.
namespace TmuxClientCalls {

using Words = std::vector<std::string>;

// The one-time terminal set-up of a session shown in the embedded terminal:
// status line off, mouse on (a server-wide option), window size "latest".
Words configureTerminal(const std::string& session);

// Every pane of every session: "session TAB pid TAB tty TAB dead".
Words listAllPanes();
Words listSessions();

// Resets the pane's terminal state, which also blanks its screen.
Words resetTerminal(const std::string& session);
// Clears the pane's scroll-back about 0.15 s later, inside the tmux server, so
// the terminal's own redraw after the reset lands first.
Words scheduleHistoryClear(const std::filesystem::path& tmux, const std::string& session);

// One "if-shell" that scrolls by `lines` (positive upwards, at most 120 per
// call) inside copy mode, entering it for an upward scroll ("-e": it ends at the
// bottom). Absent for 0 lines.
std::optional<Words> scroll(const std::string& session, std::int64_t lines);
inline constexpr std::int64_t kMaximumScrollLines = 120;

// The pane's text from `startLine` ("-200", or "-" for the whole history).
Words capture(const std::string& session, const std::string& startLine);

// "-L", "tavrin", "-f", "/dev/null", "attach-session", "-t", session: a whole
// tmux command line, prefix included.
Words attachArguments(const std::string& session);

// The terminals attached to a session: "tty TAB activity".
Words listClients(const std::string& session);
Words switchClient(const std::string& terminal, const std::string& session);

// "/bin/ps" words: "pid tpgid" for each process id, in one run.
Words foregroundProcessGroups(const std::vector<std::int32_t>& processIDs);

}  // namespace TmuxClientCalls
}  // namespace tavrin
