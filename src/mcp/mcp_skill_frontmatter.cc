/*
 * Reads the flat frontmatter of SKILL.md. parseFrontmatter checks that the bytes are UTF-8, strips
 * byte order marks from both ends, splits the text into lines on every Unicode line-break
 * character, and takes the lines between a first-line "---" fence and the next fence. Each
 * non-blank, non-comment line between them is split at its first colon, and parseScalar types its
 * value. The number helpers accept only a whole value, so partial numbers stay text.
 */
#include "mcp/mcp_skill_frontmatter.h"

#include <locale.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/text.h"
#include "mcp/mcp_encoding.h"
#include "mcp/mcp_server_error.h"

namespace tavrin {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isFrontmatterLineBreak(char32_t c) {
    // Covers LF, VT, FF and CR, plus NEL and the Unicode line and paragraph separators.
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Every line-break character ends a line, so CR LF leaves an empty line between.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t lineStart = 0, offset = 0;
    while (offset < text.size()) {
        std::size_t start = offset;
        // nextCodePoint advances offset past one code point; start keeps where that code point
        // began, so the break itself is left out of the line.
        char32_t c = nextCodePoint(text, offset);
        if (isFrontmatterLineBreak(c)) {
            lines.push_back(text.substr(lineStart, start - lineStart));
            lineStart = offset;
        }
    }
    // The text after the last break is always added, so the result has at least one entry (an
    // empty string for empty input), and a trailing break yields a final empty line.
    lines.push_back(text.substr(lineStart));
    return lines;
}

// Removes repeated marks, not just one, at each end.
std::string_view withoutByteOrderMarks(std::string_view text) {
    while (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    while (text.ends_with(kByteOrderMark)) text.remove_suffix(kByteOrderMark.size());
    return text;
}

// A fence may carry the surrounding whitespace that trimmed removes.
bool isFence(std::string_view line) { return trimmed(line) == "---"; }

std::optional<std::int64_t> parseInteger(std::string_view value) {
    std::string_view digits = value;
    // The sign is stripped only for the digit check; at most one leading sign is accepted.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    // from_chars reads a leading "-" but not a "+".
    std::string_view number = value.front() == '+' ? digits : value;
    std::int64_t result = 0;
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
    // Values beyond the 64-bit range fail with out_of_range; "9223372036854775808", for example,
    // falls through to parseDouble.
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    return result;
}

std::optional<double> parseDouble(std::string_view value) {
    if (value.empty()) return std::nullopt;
    // Uses the C locale, so "1.5" parses the same way whatever the process locale is; the locale
    // is created once and kept.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    std::string text(value);
    char* end = nullptr;
    double result = strtod_l(text.c_str(), &end, cLocale);
    // The whole text must be consumed: "1.5x" is refused. strtod also reads forms such as "inf"
    // and "0x10", which therefore become doubles.
    if (end != text.c_str() + text.size() || text.find('\0') != std::string::npos) return std::nullopt;
    return result;
}

}  // namespace

Json parseScalar(std::string_view value) {
    // Quotes are removed only when both ends carry the same quote mark, so "'a" stays text with
    // its quote.
    if (value.size() >= 2 && ((value.front() == '"' && value.back() == '"') ||
                              (value.front() == '\'' && value.back() == '\''))) {
        return std::string(value.substr(1, value.size() - 2));
    }
    if (value == "true") return true;
    if (value == "false") return false;
    if (value == "null" || value == "~") return nullptr;
    if (auto integer = parseInteger(value)) return *integer;
    if (auto number = parseDouble(value)) return *number;
    return std::string(value);
}

Json parseFrontmatter(std::string_view bytes) {
    if (!isValidUtf8(bytes)) throw MCPServerError::invalidSkill("SKILL.md must be UTF-8.");
    std::vector<std::string_view> lines = splitLines(withoutByteOrderMarks(bytes));

    // The search for the closing fence starts after the opening line; with a single line it fails
    // at once.
    std::size_t closing = 1;
    while (closing < lines.size() && !isFence(lines[closing])) ++closing;
    if (!isFence(lines.front()) || closing >= lines.size()) {
        throw MCPServerError::invalidSkill("SKILL.md must begin with YAML frontmatter.");
    }

    Json frontmatter = Json::object();
    for (std::size_t i = 1; i < closing; ++i) {
        std::string line = trimmed(lines[i]);
        // A line whose trimmed text starts with '#' is a comment.
        if (line.empty() || line.front() == '#') continue;
        // The split is at the first colon, so values may contain colons: "description: a: b" gives
        // the value "a: b".
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) throw MCPServerError::invalidSkill("Invalid YAML frontmatter line: " + line);
        // The line holds no line breaks, so the full trimming set equals spaces and tabs here.
        std::string key = trimmed(std::string_view(line).substr(0, colon));
        std::string value = trimmed(std::string_view(line).substr(colon + 1));
        if (key.empty()) throw MCPServerError::invalidSkill("YAML frontmatter keys must not be empty.");
        // A repeated key overwrites the earlier value.
        frontmatter[key] = parseScalar(value);
    }

    auto isText = [&](const char* key) {
        auto it = frontmatter.find(key);
        return it != frontmatter.end() && it->is_string();
    };
    // Both values must be text: a quoted "true" counts, a bare true does not.
    if (!isText("name") || !isText("description")) {
        throw MCPServerError::invalidSkill("SKILL.md frontmatter requires name and description.");
    }
    return frontmatter;
}

}  // namespace tavrin
