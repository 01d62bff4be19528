/*
 * Splits tmux and ps output into lines and TAB fields. listingLines copies the views
 * forEachListingLine hands out, and that walk decodes code points so the multi-byte NEL, LS and PS
 * count as breaks.
 */
#include "core/tmux_output.h"

#include "core/text.h"

namespace tavrin {

std::vector<std::string> listingLines(std::string_view text) {
    std::vector<std::string> lines;
    forEachListingLine(text, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

void forEachListingLine(std::string_view text, const std::function<void(std::string_view)>& visit) {
    std::size_t start = 0, offset = 0;
    auto finish = [&](std::size_t end) {
        // A piece is handed out only when non-empty, so consecutive breaks yield nothing.
        if (end > start) visit(text.substr(start, end - start));
    };
    while (offset < text.size()) {
        std::size_t here = offset;
        char32_t c = nextCodePoint(text, offset);
        bool isBreak = c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (!isBreak) continue;
        finish(here);
        if (c == 0x0D && offset < text.size() && text[offset] == '\n') ++offset;
        start = offset;
    }
    finish(text.size());
}

std::vector<std::string_view> tabFields(std::string_view line, std::size_t maximumFields) {
    std::vector<std::string_view> fields;
    // Stops one short of the limit so the last field keeps the rest: with 3 fields, "a\tb\tc\td"
    // gives a, b and "c\td".
    while (fields.size() + 1 < maximumFields) {
        auto tab = line.find('\t');
        if (tab == std::string_view::npos) break;
        fields.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    fields.push_back(line);
    return fields;
}

}  // namespace tavrin
