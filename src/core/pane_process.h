#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// A pane's first process (its shell) and its terminal, as tmux lists them.
struct PaneProcess {
    std::int32_t processID = 0;
    std::string terminalPath;

    // One line of the plain pane list, "pid TAB tty": exactly two fields, the
    // pid a decimal 32-bit integer, the terminal not empty.
    static std::optional<PaneProcess> parsePane(std::string_view line);

    // One line of the pane list with state, "pid TAB tty TAB dead": exactly
    // three fields, the dead flag exactly "0", the pid a decimal 32-bit integer
    // (the terminal may be empty).
    static std::optional<PaneProcess> parseLivePane(std::string_view line);

    friend bool operator==(const PaneProcess&, const PaneProcess&) = default;
};

}  // namespace tavrin
