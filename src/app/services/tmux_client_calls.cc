/*
 * Builds argument vectors for tmux and ps; nothing is run here. Session names are passed as
 * separate words, except where they sit inside text that tmux parses as commands or hands to a
 * shell (the scroll and the history clear). There they are shell-quoted.
 */
#include "app/services/tmux_client_calls.h"

#include <cstdlib>

#include "app/utilities/shell_escaping.h"
#include "core/tmux_format.h"
#include "core/tmux_server.h"

namespace tavrin::TmuxClientCalls {

// The ";" words chain three commands into one tmux call.
Words configureTerminal(const std::string& session) {
    return {"set-option", "-t", session, "status", "off", ";",
            "set-option", "-g", "mouse", "on", ";",
            "set-option", "-w", "-t", session, "window-size", "latest"};
}

Words listAllPanes() { return {"list-panes", "-a", "-F", "#{session_name}\t#{pane_pid}\t#{pane_tty}\t#{pane_dead}"}; }

Words listSessions() { return {"list-sessions", "-F", "#{session_name}"}; }

Words resetTerminal(const std::string& session) { return {"send-keys", "-R", "-t", session}; }

// The shell line runs a second tmux against the same server name with no configuration file. Each
// piece is shell-quoted before the whole line goes through tmuxFormatLiteral.
Words scheduleHistoryClear(const std::filesystem::path& tmux, const std::string& session) {
    return {"run-shell", "-b",
            tmuxFormatLiteral("sleep 0.15; " + ShellEscaping::quote(tmux.string()) + " -L " +
                              ShellEscaping::quote(TmuxServer::kServerName) + " -f /dev/null clear-history -t " +
                              ShellEscaping::quote(session))};
}

// Example: lines = -300 gives a magnitude of 300, capped to 120, and a scroll-down only when the
// pane is already in copy mode. Outside copy mode the else text is empty, so nothing happens.
std::optional<Words> scroll(const std::string& session, std::int64_t lines) {
    if (lines == 0) return std::nullopt;
    // Unsigned, so that the most negative count has a magnitude too.
    std::uint64_t magnitude = lines > 0 ? static_cast<std::uint64_t>(lines) : 0 - static_cast<std::uint64_t>(lines);
    if (magnitude > static_cast<std::uint64_t>(kMaximumScrollLines)) magnitude = kMaximumScrollLines;
    std::string target = ShellEscaping::quote(session);
    std::string scrollText = "send-keys -X -t " + target + " -N " + std::to_string(magnitude) + " " +
                             (lines > 0 ? "scroll-up" : "scroll-down");
    std::string otherText = lines > 0 ? "copy-mode -e -t " + target + " ; " + scrollText : std::string();
    // When the pane is in copy mode the first text runs. Otherwise the second runs, which enters
    // copy mode and scrolls for an upward count, and is empty for a downward one.
    return Words{"if-shell", "-F", "-t", session, "#{==:#{pane_mode},copy-mode}", scrollText, otherText};
}

Words capture(const std::string& session, const std::string& startLine) {
    return {"capture-pane", "-p", "-J", "-S", startLine, "-t", session};
}

Words attachArguments(const std::string& session) {
    return TmuxServer::arguments({"attach-session", "-t", session});
}

Words listClients(const std::string& session) {
    return {"list-clients", "-t", session, "-F", "#{client_tty}\t#{client_activity}"};
}

Words switchClient(const std::string& terminal, const std::string& session) {
    return {"switch-client", "-c", terminal, "-t", session};
}

// Example: {12, 34} gives "-p" followed by "12,34". An empty list gives "-p" followed by an empty
// word.
Words foregroundProcessGroups(const std::vector<std::int32_t>& processIDs) {
    std::string list;
    for (auto processID : processIDs) {
        if (!list.empty()) list += ",";
        list += std::to_string(processID);
    }
    return {"-o", "pid=,tpgid=", "-p", list};
}

}  // namespace tavrin::TmuxClientCalls
