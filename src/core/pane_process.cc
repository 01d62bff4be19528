/*
 * Parses lines of tmux pane listings into PaneProcess values. Both parsers split a line on tabs
 * and reject it unless its pid is a decimal 32-bit integer.
 */
#include "core/pane_process.h"

#include "core/decimal_integer.h"
#include "core/tmux_output.h"

namespace tavrin {

std::optional<PaneProcess> PaneProcess::parsePane(std::string_view line) {
    auto fields = tabFields(line, 2);
    if (fields.size() != 2 || fields[1].empty()) return std::nullopt;
    auto processID = parseDecimalInt32(fields[0]);
    if (!processID) return std::nullopt;
    return PaneProcess{*processID, std::string(fields[1])};
}

std::optional<PaneProcess> PaneProcess::parseLivePane(std::string_view line) {
    auto fields = tabFields(line, 3);
    // Any dead flag other than exactly "0", such as "1", drops the line.
    if (fields.size() != 3 || fields[2] != "0") return std::nullopt;
    auto processID = parseDecimalInt32(fields[0]);
    if (!processID) return std::nullopt;
    return PaneProcess{*processID, std::string(fields[1])};
}

}  // namespace tavrin
