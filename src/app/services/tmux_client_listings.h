#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pane_process.h"

namespace tavrin {

// One line of the listing of all panes: "session TAB pid TAB tty TAB dead".
struct SessionPane {
    std::string sessionName;
    PaneProcess pane;

    // Exactly four fields, the dead flag exactly "0", the pid a decimal 32-bit
    // integer; the terminal may be empty.
    static std::optional<SessionPane> parse(std::string_view line);

    friend bool operator==(const SessionPane&, const SessionPane&) = default;
};

// The "pid tpgid" lines of one ps run: words split at blanks, lines with fewer
// than two decimal 32-bit numbers skipped, further words ignored, a later line
// for the same process replacing an earlier one.
std::map<std::int32_t, std::int32_t> parseForegroundProcessGroups(std::string_view output);

// A terminal attached to a session, with the time of its last activity.
struct TerminalClient {
    std::string terminal;
    std::int64_t activity = 0;

    // "tty TAB activity": exactly two fields, the activity a decimal 64-bit
    // integer.
    static std::optional<TerminalClient> parse(std::string_view line);

    friend bool operator==(const TerminalClient&, const TerminalClient&) = default;
};

// The most recently active client; the first listed among equals.
std::optional<TerminalClient> mostRecentlyActiveClient(const std::vector<TerminalClient>& clients);

// The client on exactly that terminal, if one is listed.
std::optional<TerminalClient> clientOnTerminal(const std::vector<TerminalClient>& clients, std::string_view terminal);

}  // namespace tavrin
