#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_runtime_state.h"
#include "core/pane_foreground.h"
#include "core/tmux_server.h"

namespace tavrin {

// Every pane of every session on the private server, read in one call, so the
// state of many commands costs one tmux child instead of two per command. For
// each session it answers exactly what `has-session -t` and the foreground test
// would answer alone; where it cannot be sure (a line it cannot read that may
// belong to the session) it answers nothing, and the caller asks tmux for that
// session alone.
class SessionPaneListing {
public:
    // Absent when the listing cannot be had (tmux failed for another reason
    // than a server that is not running). Throws executableMissing.
    static std::optional<SessionPaneListing> read(const TmuxServer& server);

    // The listing from the output of listAllPanesWithWindow.
    static SessionPaneListing parse(std::string_view output);

    // The state of the command whose session is `session`, or nothing where the
    // listing cannot answer. The foreground test runs on this listing's panes.
    std::optional<CommandRuntimeState> state(const std::string& session, const TmuxServer& server,
                                             ForegroundGroupProbe probe) const;

private:
    // The session a `-t name` target finds: the exact name, else the one name
    // it is a prefix of (several are ambiguous: none).
    const std::vector<std::string>* panesOfTarget(const std::string& session) const;

    // Per session name: its panes in the current window as "pid TAB tty TAB dead".
    std::map<std::string, std::vector<std::string>> activeWindowPanes_;
    std::vector<std::string> unreadLines_;
};

}  // namespace tavrin
