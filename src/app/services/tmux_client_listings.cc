/*
 * Parses tmux and ps listing output into panes, foreground groups and terminal clients, dropping
 * malformed lines instead of reporting them. It also picks one client, either by its terminal or
 * by its latest activity.
 */
#include "app/services/tmux_client_listings.h"

#include "core/decimal_integer.h"
#include "core/text.h"
#include "core/tmux_output.h"

namespace tavrin {
namespace {

// The words of a line between runs of blanks (tab and the Unicode spaces).
std::vector<std::string_view> blankSeparatedWords(std::string_view line) {
    // start marks where the current word begins. Each blank code point ends that word and moves
    // start past the blank, so runs of blanks give no empty words: "12  34" yields "12" and "34".
    std::vector<std::string_view> words;
    std::size_t offset = 0, start = 0;
    while (offset < line.size()) {
        std::size_t here = offset;
        if (isTrimmedCharacter(nextCodePoint(line, offset))) {
            if (here > start) words.push_back(line.substr(start, here - start));
            start = offset;
        }
    }
    if (line.size() > start) words.push_back(line.substr(start));
    return words;
}

}  // namespace

std::optional<SessionPane> SessionPane::parse(std::string_view line) {
    auto fields = tabFields(line, 4);
    // Keeps live panes only. A dead flag other than "0" drops the line, as does a line without
    // exactly four fields.
    if (fields.size() != 4 || fields[3] != "0") return std::nullopt;
    auto processID = parseDecimalInt32(fields[1]);
    if (!processID) return std::nullopt;
    return SessionPane{std::string(fields[0]), PaneProcess{*processID, std::string(fields[2])}};
}

std::map<std::int32_t, std::int32_t> parseForegroundProcessGroups(std::string_view output) {
    std::map<std::int32_t, std::int32_t> groups;
    for (const auto& line : listingLines(output)) {
        auto words = blankSeparatedWords(line);
        if (words.size() < 2) continue;
        auto processID = parseDecimalInt32(words[0]);
        auto group = parseDecimalInt32(words[1]);
        if (!processID || !group) continue;
        // When a pid repeats, the last line's group wins.
        groups[*processID] = *group;
    }
    return groups;
}

std::optional<TerminalClient> TerminalClient::parse(std::string_view line) {
    auto fields = tabFields(line, 2);
    if (fields.size() != 2) return std::nullopt;
    auto activity = parseDecimalInt64(fields[1]);
    if (!activity) return std::nullopt;
    return TerminalClient{std::string(fields[0]), *activity};
}

std::optional<TerminalClient> mostRecentlyActiveClient(const std::vector<TerminalClient>& clients) {
    std::optional<TerminalClient> chosen;
    for (const auto& client : clients) {
        // The strict > keeps the first client when activities tie. An empty list gives nullopt.
        if (!chosen || client.activity > chosen->activity) chosen = client;
    }
    return chosen;
}

std::optional<TerminalClient> clientOnTerminal(const std::vector<TerminalClient>& clients, std::string_view terminal) {
    for (const auto& client : clients) {
        // Returns the first client whose terminal matches exactly.
        if (client.terminal == terminal) return client;
    }
    return std::nullopt;
}

}  // namespace tavrin
