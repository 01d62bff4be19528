#pragma once

#include <string>
#include <vector>

namespace tavrin::testing {

// Folder and data-root names that tmux would read as formats, or as the end of
// a command, if they reached it unescaped. The first would create
// "$HOME/format-marker" (a "/" in it makes it two nested folders, which is fine
// for a path); that file must never appear.
inline const char* const kFormatMarkerName = "format-marker";

inline std::vector<std::string> hostileTmuxNames() {
    return {"#(touch \"$HOME/format-marker\")", "#{pane_id}", "#[fg=red]", "a ## b", "#H", "trailing #",
            "ends in ;", "ends in \\;"};
}

// Whether `line` was printed as a whole line of a pane's log: after a line feed
// or the carriage return a shell's line editor leaves, and before CR LF.
inline bool printedLine(const std::string& log, const std::string& line) {
    for (auto at = log.find(line + "\r\n"); at != std::string::npos; at = log.find(line + "\r\n", at + 1)) {
        if (at > 0 && (log[at - 1] == '\n' || log[at - 1] == '\r')) return true;
    }
    return false;
}

}  // namespace tavrin::testing
