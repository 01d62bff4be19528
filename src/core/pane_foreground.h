#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/tmux_server.h"

namespace tavrin {

// Whether the foreground test also sends signal 0 to the foreground group, to
// be sure it still exists. The core runtime probes; the application's client
// does not.
enum class ForegroundGroupProbe { none, signalZero };

// The foreground test: true when a live pane of the session's current window
// has a foreground process group other than its shell's (both at least 2).
// Never fails: a missing tmux, a failed listing or a non-zero status is false.
bool hasForegroundProcess(const TmuxServer& server, const std::string& session, ForegroundGroupProbe probe);

// The same test over pane lines already listed ("pid TAB tty TAB dead").
bool anyLivePaneHasForegroundProcess(const std::vector<std::string>& paneLines, const TmuxServer& server,
                                     ForegroundGroupProbe probe);

// Sends SIGTERM to the foreground group of every listed pane whose group is at
// least 2 and differs from its shell's. `beforeSignalling` runs once the panes
// are known and before anything is signalled (the run is marked interrupted
// there). Throws the listing's failure, signalFailed "tmux returned no panes for
// the session.", the system's text of a failed kill, or "No foreground process
// group was available.".
void signalForegroundProcessGroups(const TmuxServer& server, const std::string& session,
                                   const std::function<void()>& beforeSignalling);

// Up to 80 tests, with `pause` (50 ms) after each one that still finds a
// foreground process; then commandFailed "The running process did not stop in
// time to restart.". An exception from `pause` ends the wait with it.
void waitForForegroundProcessToExit(const std::function<bool()>& hasForegroundProcess, const std::function<void()>& pause);

}  // namespace tavrin
