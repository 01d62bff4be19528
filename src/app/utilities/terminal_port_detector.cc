#include "app/utilities/terminal_port_detector.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <unicode/regex.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace tavrin {
namespace {

using icu::RegexMatcher;
using icu::RegexPattern;
using icu::UnicodeString;

constexpr char16_t kEscape = 0x1B;

constexpr char16_t kPathLinePattern[] = u"\\b[LR]:/";
constexpr char16_t kDiagnosticLinePattern[] = u"\\b(?:WARN|ERROR|Exception)\\b";
constexpr char16_t kAddressPortPattern[] =
    u"(?:https?://)?(?:localhost|127\\.0\\.0\\.1|0\\.0\\.0\\.0|\\[::1\\]|::1):(\\d{1,5})";

// A local URL is "\b([a-z][a-z0-9+.-]*)://" followed by an address and a port.
// A scheme run can only end where "://" begins (":" is no scheme character), so
// every start inside one run shares the same tail. Tried at each word of a long
// dotted run, the plain pattern rescans the run every time; here the tail is
// matched once at each "://" and the scheme begins at the first word start of
// the run before it.
constexpr char16_t kSchemeCharacters[] = u"[a-z0-9+.\\-]";
constexpr char16_t kSchemeStartPattern[] = u"\\b[a-z]";
constexpr char16_t kLocalURLTailPattern[] =
    u"://(?:localhost|127\\.0\\.0\\.1|0\\.0\\.0\\.0|10(?:\\.\\d{1,3}){3}|192\\.168(?:\\.\\d{1,3}){2}"
    u"|172\\.(?:1[6-9]|2\\d|3[01])(?:\\.\\d{1,3}){2}|\\[::1\\]|::1):(\\d{1,5})";

// The phrase hint is "\b(?:keywords)\b[^\r\n]*?" followed by a port part. The
// lazy gap makes a keyword's match end at the first port part after it on its
// line, so the port parts are found once for the whole text and each keyword
// looks up the next one, instead of scanning the rest of its line. The blanks
// are possessive: a digit is never a blank, so giving blanks back cannot make
// a port part match, and a long blank run is not retried at every split.
constexpr char16_t kPhraseKeywordPattern[] = u"\\b(?:server|listening|listen|ready|started|serving)\\b";
constexpr char16_t kPhrasePortPattern[] = u"\\bports?\\s*+(?::|=|is|at|on)?\\s*+(\\d{1,5})\\b";

std::unique_ptr<RegexPattern> compile(const char16_t* source, uint32_t flags) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<RegexPattern> pattern(RegexPattern::compile(UnicodeString(source), flags, status));
    return U_SUCCESS(status) ? std::move(pattern) : nullptr;
}

// Compiled once; a pattern that does not compile is null and its step is skipped.
struct Patterns {
    std::unique_ptr<RegexPattern> pathLine = compile(kPathLinePattern, 0);
    std::unique_ptr<RegexPattern> diagnosticLine = compile(kDiagnosticLinePattern, 0);
    std::unique_ptr<RegexPattern> addressPort = compile(kAddressPortPattern, UREGEX_CASE_INSENSITIVE);
    std::unique_ptr<RegexPattern> schemeStart = compile(kSchemeStartPattern, UREGEX_CASE_INSENSITIVE);
    std::unique_ptr<RegexPattern> localURLTail = compile(kLocalURLTailPattern, UREGEX_CASE_INSENSITIVE);
    std::unique_ptr<RegexPattern> phraseKeyword = compile(kPhraseKeywordPattern, UREGEX_CASE_INSENSITIVE);
    std::unique_ptr<RegexPattern> phrasePort = compile(kPhrasePortPattern, UREGEX_CASE_INSENSITIVE);
    // The scheme class as a case-insensitive pattern sees it (closed over case).
    icu::UnicodeSet schemeCharacters;
    // What can end an address of the address-port hint.
    icu::UnicodeSet addressEnd;

    Patterns() {
        UErrorCode status = U_ZERO_ERROR;
        schemeCharacters.applyPattern(UnicodeString(kSchemeCharacters), status);
        schemeCharacters.closeOver(USET_CASE_INSENSITIVE);
        schemeCharacters.removeAllStrings();
        schemeCharacters.freeze();
        addressEnd.applyPattern(UnicodeString(u"[[t01\\]]\\p{Changes_When_Casefolded}]"), status);
        addressEnd.freeze();
    }
};

const Patterns& patterns() {
    static const Patterns compiled;
    return compiled;
}

std::unique_ptr<RegexMatcher> matcher(const std::unique_ptr<RegexPattern>& pattern, const UnicodeString& text) {
    if (!pattern) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<RegexMatcher> result(pattern->matcher(text, status));
    return U_SUCCESS(status) ? std::move(result) : nullptr;
}

bool isLineBreak(char16_t c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Removes every match of "\x1B\[[0-9;?]*[ -/]*[@-~]", left to right, in place.
// The three classes are disjoint, so the greedy scan below never needs to give
// a character back and finds exactly the pattern's matches; it spares a regex
// call per escape and a copy of the text.
void removeEscapeSequences(UnicodeString& text) {
    const int32_t length = text.length();
    char16_t* chars = text.getBuffer(length);
    if (!chars) return;
    auto parameter = [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u';' || c == u'?'; };
    auto intermediate = [](char16_t c) { return c >= 0x20 && c <= 0x2F; };
    auto final = [](char16_t c) { return c >= 0x40 && c <= 0x7E; };
    int32_t kept = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (chars[i] == kEscape && i + 1 < length && chars[i + 1] == u'[') {
            int32_t j = i + 2;
            while (j < length && parameter(chars[j])) ++j;
            while (j < length && intermediate(chars[j])) ++j;
            if (j < length && final(chars[j])) {
                i = j;
                continue;
            }
        }
        chars[kept++] = chars[i];
    }
    text.releaseBuffer(kept);
}

bool startsWith(const char16_t* chars, int32_t length, int32_t at, std::u16string_view literal) {
    return at + static_cast<int32_t>(literal.size()) <= length &&
           std::u16string_view(chars + at, literal.size()) == literal;
}

// The text without escape sequences, split at every line break, without the
// lines a filter matches, joined with line feeds. Works in place.
UnicodeString discoveryText(UnicodeString text) {
    const Patterns& p = patterns();
    if (text.indexOf(kEscape) >= 0) removeEscapeSequences(text);

    // Both filters are case-sensitive and hold their letters literally, so a
    // match can only start where those letters stand; the pattern itself then
    // decides there, word boundaries and all. Neither can match across a line
    // break, and a word boundary never looks past one, so testing in the whole
    // text answers as a test of the line alone would.
    auto pathLine = matcher(p.pathLine, text);
    auto diagnosticLine = matcher(p.diagnosticLine, text);
    auto matchesAt = [](const std::unique_ptr<RegexMatcher>& filter, int32_t at) {
        UErrorCode status = U_ZERO_ERROR;
        return filter && filter->lookingAt(at, status) && U_SUCCESS(status);
    };
    const int32_t length = text.length();
    std::vector<int32_t> lineStarts{0};
    std::vector<bool> dropped{false};
    bool anyDropped = false, onlyLineFeeds = true;
    {
        const char16_t* chars = text.getBuffer();
        for (int32_t i = 0; i < length; ++i) {
            char16_t c = chars[i];
            if (c > u'W' && c < 0x85) continue;  // most text: neither a break nor a filter's first letter
            if (isLineBreak(c)) {
                if (c != u'\n') onlyLineFeeds = false;
                lineStarts.push_back(i + 1);
                dropped.push_back(false);
                continue;
            }
            if (dropped.back()) continue;
            bool candidate = false;
            if ((c == u'L' || c == u'R') && startsWith(chars, length, i + 1, u":/")) {
                candidate = matchesAt(pathLine, i);
            } else if ((c == u'W' && startsWith(chars, length, i + 1, u"ARN")) ||
                       (c == u'E' && (startsWith(chars, length, i + 1, u"RROR") ||
                                      startsWith(chars, length, i + 1, u"xception")))) {
                candidate = matchesAt(diagnosticLine, i);
            }
            if (candidate) dropped.back() = anyDropped = true;
        }
    }
    if (!anyDropped && onlyLineFeeds) return text;

    // Kept lines move left over dropped ones; a break becomes one line feed.
    char16_t* chars = text.getBuffer(length);
    if (!chars) return UnicodeString();
    int32_t written = 0;
    bool first = true;
    for (std::size_t line = 0; line < lineStarts.size(); ++line) {
        if (dropped[line]) continue;
        int32_t start = lineStarts[line];
        int32_t end = line + 1 < lineStarts.size() ? lineStarts[line + 1] - 1 : length;
        if (!first) chars[written++] = u'\n';
        std::copy(chars + start, chars + end, chars + written);
        written += end - start;
        first = false;
    }
    text.releaseBuffer(written);
    return text;
}

// A captured port: ASCII digits only, 1...65535.
std::optional<int> portNumber(const UnicodeString& text, int32_t start, int32_t end) {
    if (start < 0 || end <= start) return std::nullopt;
    long value = 0;
    for (int32_t i = start; i < end; ++i) {
        char16_t c = text.charAt(i);
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > 65535) return std::nullopt;
    }
    if (value < 1) return std::nullopt;
    return static_cast<int>(value);
}

// Every local-URL match, in text order; a later URL of a port replaces an earlier.
void addLocalURLs(const UnicodeString& text, std::map<int, DetectedEndpoint>& byPort) {
    const Patterns& p = patterns();
    auto schemeStart = matcher(p.schemeStart, text);
    auto tail = matcher(p.localURLTail, text);
    if (!schemeStart || !tail) return;
    const char16_t* chars = text.getBuffer();
    const int32_t length = text.length();
    int32_t position = 0;  // where the next match may begin
    for (int32_t colon = 1; colon + 2 < length; ++colon) {
        if (chars[colon] != u':' || chars[colon + 1] != u'/' || chars[colon + 2] != u'/') continue;
        if (colon <= position) continue;
        int32_t runStart = colon;
        while (runStart > position) {
            int32_t before = runStart;
            UChar32 c;
            U16_PREV(chars, 0, before, c);
            if (before < position || !p.schemeCharacters.contains(c)) break;
            runStart = before;
        }
        if (runStart == colon) continue;
        UErrorCode status = U_ZERO_ERROR;
        schemeStart->region(runStart, colon, status);
        schemeStart->useTransparentBounds(true);  // the word boundary looks before the run
        if (U_FAILURE(status) || !schemeStart->find(status) || U_FAILURE(status)) continue;
        int32_t scheme = schemeStart->start(status);
        if (!tail->lookingAt(colon, status) || U_FAILURE(status)) continue;
        auto port = portNumber(text, tail->start(1, status), tail->end(1, status));
        int32_t matchEnd = tail->end(status);
        if (U_FAILURE(status)) continue;
        if (port) {
            std::string schemeText;
            text.tempSubStringBetween(scheme, colon).toUTF8String(schemeText);
            byPort.insert_or_assign(*port, DetectedEndpoint::make(schemeText, *port));
        }
        position = matchEnd;
        colon = position - 1;
    }
}

bool isCarriageReturnOrLineFeed(char16_t c) { return c == u'\n' || c == u'\r'; }

// The phrase-hint ports, as the plain pattern finds them. Port parts are rare
// and a keyword can only reach one on its own line, so the port parts are found
// first and keywords are looked for only on their lines.
void addPhrasePorts(const UnicodeString& text, std::set<int>& ports) {
    const Patterns& p = patterns();
    auto keyword = matcher(p.phraseKeyword, text);
    auto portPart = matcher(p.phrasePort, text);
    if (!keyword || !portPart) return;
    struct PortPart {
        int32_t start;
        int32_t end;
        std::optional<int> port;
    };
    // No port part can begin inside another, so the successive matches are
    // every place where one matches.
    std::vector<PortPart> parts;
    UErrorCode status = U_ZERO_ERROR;
    while (portPart->find(status) && U_SUCCESS(status)) {
        parts.push_back({portPart->start(status), portPart->end(status),
                         portNumber(text, portPart->start(1, status), portPart->end(1, status))});
    }
    if (parts.empty() || U_FAILURE(status)) return;

    const char16_t* chars = text.getBuffer();
    const int32_t length = text.length();
    int32_t position = 0;  // where the next match may begin
    std::size_t nextPart = 0;
    int32_t lineStart = 0, lineEnd = -1;  // the line of the latest part looked at
    while (U_SUCCESS(status)) {
        while (nextPart < parts.size() && parts[nextPart].start < position) ++nextPart;
        if (nextPart == parts.size()) return;
        int32_t partStart = parts[nextPart].start;
        if (partStart > lineEnd) {
            lineStart = partStart;
            while (lineStart > position && !isCarriageReturnOrLineFeed(chars[lineStart - 1])) --lineStart;
            lineEnd = partStart;
            while (lineEnd < length && !isCarriageReturnOrLineFeed(chars[lineEnd])) ++lineEnd;
        }
        // Keywords before this line have no part left on theirs.
        keyword->region(std::max(position, lineStart), lineEnd, status);
        keyword->useTransparentBounds(true);  // word boundaries look past the line
        bool matched = false;
        while (!matched && keyword->find(status) && U_SUCCESS(status)) {
            // The lazy gap stops at the first port part after the keyword.
            int32_t gapStart = keyword->end(status);
            auto next = std::lower_bound(parts.begin() + static_cast<std::ptrdiff_t>(nextPart), parts.end(), gapStart,
                                         [](const PortPart& part, int32_t at) { return part.start < at; });
            if (next != parts.end() && next->start <= lineEnd) {
                if (next->port) ports.insert(*next->port);
                position = next->end;
                matched = true;
            }
        }
        if (!matched) position = std::max(position, lineEnd);
    }
}

// Windows of the text that can hold an address-port hint. Every match ends in
// ":" and a digit; before the colon comes an address, whose last character
// folds to a string ending in "t", "0", "1" or "]" (a character other than
// those that does so changes when case-folded), and at most 17 characters
// ("https://127.0.0.1", bounded here by twice as many code units). Overlapping
// windows are merged, so no match straddles two.
std::vector<std::pair<int32_t, int32_t>> addressPortWindows(const UnicodeString& text) {
    constexpr int32_t kBefore = 34, kAfter = 11;  // the colon, then up to 5 digits
    const icu::UnicodeSet& addressEnd = patterns().addressEnd;
    std::vector<std::pair<int32_t, int32_t>> windows;
    const char16_t* chars = text.getBuffer();
    const int32_t length = text.length();
    for (int32_t colon = 1; colon + 1 < length; ++colon) {
        if (chars[colon] != u':') continue;
        int32_t before = colon, after = colon + 1;
        UChar32 previous, next;
        U16_PREV(chars, 0, before, previous);
        U16_NEXT(chars, after, length, next);
        if (!addressEnd.contains(previous) || u_charType(next) != U_DECIMAL_DIGIT_NUMBER) continue;
        int32_t start = std::max(0, colon - kBefore), end = std::min(length, colon + kAfter);
        if (!windows.empty() && start <= windows.back().second) windows.back().second = end;
        else windows.emplace_back(start, end);
    }
    return windows;
}

// The distinct ports of the address hint and then the phrase hint, ascending.
std::set<int> inferredPorts(const UnicodeString& input) {
    // A discovery text without escape characters is its own discovery text.
    UnicodeString text = input.indexOf(kEscape) >= 0 ? discoveryText(input) : input;
    std::set<int> ports;
    if (auto address = matcher(patterns().addressPort, text)) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t position = 0;
        for (auto [start, end] : addressPortWindows(text)) {
            if (std::max(start, position) >= end) continue;
            address->region(std::max(start, position), end, status);
            while (address->find(status) && U_SUCCESS(status)) {
                if (auto port = portNumber(text, address->start(1, status), address->end(1, status))) ports.insert(*port);
                position = address->end(status);
            }
        }
    }
    addPhrasePorts(text, ports);
    return ports;
}

}  // namespace

std::vector<DetectedEndpoint> TerminalPortDetector::endpoints(std::string_view text) {
    // ICU indexes text with 32-bit integers; a caller reads far less than this.
    constexpr std::size_t kLargestText = 256u << 20;
    if (text.size() > kLargestText) text = text.substr(text.size() - kLargestText);
    UnicodeString discovery =
        discoveryText(UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))));
    std::map<int, DetectedEndpoint> byPort;
    addLocalURLs(discovery, byPort);
    for (int port : inferredPorts(discovery)) byPort.try_emplace(port, DetectedEndpoint::make("http", port));
    std::vector<DetectedEndpoint> result;
    result.reserve(byPort.size());
    for (auto& [port, endpoint] : byPort) result.push_back(std::move(endpoint));
    return result;
}

}  // namespace tavrin
