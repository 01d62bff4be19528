/*
 * Checks TerminalPortDetector::endpoints against fixed expectations and against a reference that
 * runs the same six ICU patterns in the plainest way. Both take raw bytes, strip terminal escape
 * sequences, drop lines holding a drive-style path or a diagnostic word, then take scheme and port
 * from local URLs and add plain http for ports that an address or a phrase only hints at. describe
 * turns each result list into one string, so every comparison is a string comparison. The random,
 * every-code-point and adversarial tests compare detector and reference on generated text, and the
 * adversarial inputs also check the full 98304-byte window against stored results.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include "app/utilities/terminal_port_detector.h"
#include "core/text.h"

namespace tavrin {
namespace {

using icu::RegexMatcher;
using icu::RegexPattern;
using icu::UnicodeString;

// The detector written as plainly as possible: the six patterns as they stand,
// each filter run over each line alone, the whole pattern searched with ICU's
// own leftmost-match loop. Quadratic on some long lines, so only used on short
// texts, as the yardstick the detector's linear driving must match exactly.
namespace reference {

// Matches ESC [ with parameter bytes, then intermediate bytes from space to slash, then one final
// byte from @ to ~; an ESC [ run with no final byte, as in the unfinished-escapes input, is left
// in place.
const char16_t* kEscapeSequence = u"\x1B\\[[0-9;?]*[ -/]*[@-~]";
// A word boundary must come before the drive letter, so "URL:/" does not count while " L:/dist"
// does.
const char16_t* kPathLine = u"\\b[LR]:/";
// Run case-sensitively by found, and the closing \b needs the word to end there, so "WARNING",
// "warning:" and "error:" lines are kept.
const char16_t* kDiagnosticLine = u"\\b(?:WARN|ERROR|Exception)\\b";
const char16_t* kLocalURL =
    u"\\b([a-z][a-z0-9+.-]*)://(?:localhost|127\\.0\\.0\\.1|0\\.0\\.0\\.0|10(?:\\.\\d{1,3}){3}|"
    u"192\\.168(?:\\.\\d{1,3}){2}|172\\.(?:1[6-9]|2\\d|3[01])(?:\\.\\d{1,3}){2}|\\[::1\\]|::1):(\\d{1,5})";
// Unlike kLocalURL this has no leading boundary and only loopback and any-address hosts; group 1
// is the port.
const char16_t* kAddressPortHint = u"(?:https?://)?(?:localhost|127\\.0\\.0\\.1|0\\.0\\.0\\.0|\\[::1\\]|::1):(\\d{1,5})";
// The lazy gap cannot cross a line break but the \s* around the separator can, so "port\r\n3000"
// yields 3000 while "ready\nport 3000" does not. The trailing \b rejects a six-digit number
// outright, since no shorter run of its digits ends at a boundary.
const char16_t* kPhrasePortHint =
    u"\\b(?:server|listening|listen|ready|started|serving)\\b[^\\r\\n]*?\\bports?\\s*(?::|=|is|at|on)?\\s*(\\d{1,5})\\b";

// Compiles each pattern once per flags value, keyed by the constant's pointer, and hands out a
// fresh matcher over text; an ICU matcher keeps a reference to its input, so text must outlive it.
std::unique_ptr<RegexMatcher> matcher(const char16_t* pattern, uint32_t flags, const UnicodeString& text) {
    static std::map<std::pair<const char16_t*, uint32_t>, std::unique_ptr<RegexPattern>> compiled;
    auto& entry = compiled[{pattern, flags}];
    UErrorCode status = U_ZERO_ERROR;
    if (!entry) entry.reset(RegexPattern::compile(UnicodeString(pattern), flags, status));
    std::unique_ptr<RegexMatcher> result(entry->matcher(text, status));
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    return result;
}

// Keeps one case-sensitive matcher per pattern and resets it onto each line, reporting whether the
// pattern occurs anywhere in that line.
bool found(const char16_t* pattern, const UnicodeString& line) {
    static std::map<const char16_t*, std::unique_ptr<RegexMatcher>> matchers;
    auto& search = matchers[pattern];
    if (!search) search = matcher(pattern, 0, line);
    search->reset(line);
    UErrorCode status = U_ZERO_ERROR;
    return search->find(status);
}

// Strips escapes in a single replaceAll pass, splits on LF, VT, FF, CR, NEL, LS and PS, drops
// filtered lines and rejoins the rest with LF. A CR LF pair therefore becomes two breaks around an
// empty line, and an escape that only appears once another is removed stays in the text.
UnicodeString discoveryText(const UnicodeString& input) {
    UErrorCode status = U_ZERO_ERROR;
    UnicodeString text = matcher(kEscapeSequence, 0, input)->replaceAll(UnicodeString(), status);
    // Starts with one empty line, so empty input gives an empty result.
    std::vector<UnicodeString> lines(1);
    for (int32_t i = 0; i < text.length(); ++i) {
        char16_t c = text[i];
        if (c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029) {
            lines.emplace_back();
        } else {
            lines.back().append(c);
        }
    }
    UnicodeString joined;
    bool first = true;
    for (const auto& line : lines) {
        // Filters apply per line, so a drive path on one line does not hide the phrase on the
        // next, as in the "built L:/dist" case.
        if (found(kPathLine, line) || found(kDiagnosticLine, line)) continue;
        if (!first) joined.append(u'\n');
        joined.append(line);
        first = false;
    }
    return joined;
}

// Only ASCII digits pass, which matters because ICU's \d also matches other decimal digits; at
// most five digits arrive, so the sum cannot overflow, and 0 or anything above 65535 is dropped.
std::optional<int> port(const UnicodeString& digits) {
    if (digits.isEmpty()) return std::nullopt;
    int value = 0;
    for (int32_t i = 0; i < digits.length(); ++i) {
        if (digits[i] < u'0' || digits[i] > u'9') return std::nullopt;
        value = value * 10 + (digits[i] - u'0');
    }
    if (value < 1 || value > 65535) return std::nullopt;
    return value;
}

// Runs discoveryText again, so text coming from endpoints gets a second round of stripping and
// filtering: in the "WA\x1B\x1B[0m[0mRN" case the first round leaves ESC[0m between WA and RN, the
// second removes it, and the resulting WARN line is dropped.
std::set<int> inferredPorts(const UnicodeString& input) {
    UnicodeString text = discoveryText(input);
    std::set<int> ports;
    for (const char16_t* hint : {kAddressPortHint, kPhrasePortHint}) {
        auto search = matcher(hint, UREGEX_CASE_INSENSITIVE, text);
        UErrorCode status = U_ZERO_ERROR;
        while (search->find(status)) {
            if (search->start(1, status) < 0) continue;
            if (auto value = port(search->group(1, status))) ports.insert(*value);
        }
    }
    return ports;
}

// A later URL for a port replaces an earlier one, so http then https on 3000 gives https. Hinted
// ports are added afterwards with try_emplace and never replace a URL's scheme; the map returns
// results ordered by port.
std::vector<DetectedEndpoint> endpoints(std::string_view bytes) {
    UnicodeString text =
        discoveryText(UnicodeString::fromUTF8(icu::StringPiece(bytes.data(), static_cast<int32_t>(bytes.size()))));
    std::map<int, DetectedEndpoint> byPort;
    auto search = matcher(kLocalURL, UREGEX_CASE_INSENSITIVE, text);
    UErrorCode status = U_ZERO_ERROR;
    while (search->find(status)) {
        if (search->start(1, status) < 0 || search->start(2, status) < 0) continue;
        auto value = port(search->group(2, status));
        if (!value) continue;
        std::string scheme;
        search->group(1, status).toUTF8String(scheme);
        byPort.insert_or_assign(*value, DetectedEndpoint::make(scheme, *value));
    }
    for (int value : inferredPorts(text)) byPort.try_emplace(value, DetectedEndpoint::make("http", value));
    std::vector<DetectedEndpoint> result;
    for (auto& [value, endpoint] : byPort) result.push_back(endpoint);
    return result;
}

}  // namespace reference

// Writes each endpoint as scheme:port plus a space, so a mismatch prints readably and an empty
// list is an empty string.
std::string describe(const std::vector<DetectedEndpoint>& endpoints) {
    std::string out;
    for (const auto& endpoint : endpoints) out += endpoint.scheme + ":" + std::to_string(endpoint.port) + " ";
    return out;
}

std::vector<DetectedEndpoint> list(std::initializer_list<std::pair<const char*, int>> items) {
    std::vector<DetectedEndpoint> result;
    for (const auto& [scheme, port] : items) result.push_back(DetectedEndpoint{scheme, port});
    return result;
}

// Appends whole copies only while they fit: repeated("ready ", 98304) is 16384 copies, exactly
// 98304 bytes, and a piece longer than totalBytes gives an empty string.
std::string repeated(const std::string& piece, std::size_t totalBytes) {
    std::string out;
    while (out.size() + piece.size() <= totalBytes) out += piece;
    return out;
}

// Each case runs through both detector and reference, so a failure tagged "reference:" means the
// expectation itself disagrees with the plain patterns.
TEST(TerminalPortDetector, FindsAnnouncedEndpoints) {
    struct Case {
        std::string text;
        std::vector<DetectedEndpoint> expected;
    };
    const std::vector<Case> cases = {
        {"  \xE2\x9E\x9C  Local:   http://localhost:5173/\n", list({{"http", 5173}})},
        {"HTTPS://127.0.0.1:8443", list({{"https", 8443}})},
        {"Listening on port 3000", list({{"http", 3000}})},
        {"LISTENING ON PORT 3000", list({{"http", 3000}})},
        {"server started at port=8080", list({{"http", 8080}})},
        {"Ready: serving on ports: 4000", list({{"http", 4000}})},
        {"listen port is 4321.", list({{"http", 4321}})},
        {"bound 0.0.0.0:3000, open http://localhost:3000", list({{"http", 3000}})},
        {"bound 0.0.0.0:3000, open https://localhost:3000", list({{"https", 3000}})},
        {"\x1B[32m\x1B[1mhttp://localhost:\x1B[1m5173\x1B[22m/\x1B[39m", list({{"http", 5173}})},
        {"WARN http://localhost:3000", {}},
        {"[ERROR] listening on port 3000", {}},
        {"java.lang.Exception at http://localhost:3000", {}},
        {"warning: http://localhost:3000", list({{"http", 3000}})},
        {"error: listening on port 3000", list({{"http", 3000}})},
        {"WARNING http://localhost:3000", list({{"http", 3000}})},
        {"built L:/dist http://localhost:3000\nready on port 4000", list({{"http", 4000}})},
        {"URL:/ http://localhost:3000", list({{"http", 3000}})},  // no word starts at its L
        {"http://localhost:123456", list({{"http", 12345}})},
        {"listening on port 123456", {}},
        {"http://localhost:0 and localhost:70000 and server port 0", {}},
        {"http://8.8.8.8:3000 http://172.32.0.1:3001 http://192.169.1.1:3002", {}},
        {"http://172.16.0.1:3000 ws://10.0.0.5:3001 http://192.168.1.20:3002 http://[::1]:3003",
         list({{"http", 3000}, {"ws", 3001}, {"http", 3002}, {"http", 3003}})},
        {"127.0.0.1:4000 [::1]:4001 ::1:4002 0.0.0.0:4003 LOCALHOST:4004",
         list({{"http", 4000}, {"http", 4001}, {"http", 4002}, {"http", 4003}, {"http", 4004}})},
        {"http://localhost:3000\nthen https://localhost:3000", list({{"https", 3000}})},
        {"https://localhost:3000\nthen http://localhost:3000", list({{"http", 3000}})},
        {"listening on port 3000 at https://localhost:3000", list({{"https", 3000}})},
        {"api http://localhost:5173 and server listening on port 3000", list({{"http", 3000}, {"http", 5173}})},
        {"git+ssh://localhost:22", list({{"git+ssh", 22}})},
        {"1a.b://localhost:10", list({{"b", 10}})},  // the scheme starts at the first word start
        {"listening on port\r\n3000", list({{"http", 3000}})},  // blanks after "port" span lines
        {"ready\nport 3000", {}},                                 // the gap does not
        {"port 1 ready\nport 2", {}},
        {"http://localhost:\x1B[2 q3000", list({{"http", 3000}})},  // an escape with an intermediate byte
        {"WA\x1B\x1B[0m[0mRN localhost:3000", {}},  // stripping reveals an escape, then a WARN line
        {"", {}},
        {"compiled successfully in 812 ms", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(TerminalPortDetector::endpoints(c.text)), describe(c.expected)) << c.text;
        EXPECT_EQ(describe(reference::endpoints(c.text)), describe(c.expected)) << "reference: " << c.text;
    }
}

// What development servers print, colours and all.
std::string ordinaryOutput() {
    return "\x1B[?25l\x1B[2K\x1B[1G> web@0.4.1 dev\n> vite --host\n\n"
           "  \x1B[32m\x1B[1mVITE\x1B[22m v5.0.12\x1B[39m  \x1B[2mready in \x1B[0m\x1B[1m312\x1B[22m\x1B[2m\x1B[0m ms\x1B[22m\n\n"
           "  \x1B[32m\xE2\x9E\x9C\x1B[39m  \x1B[1mLocal\x1B[22m:   \x1B[36mhttp://localhost:\x1B[1m5173\x1B[22m/\x1B[39m\n"
           "  \x1B[32m\xE2\x9E\x9C\x1B[39m  \x1B[1mNetwork\x1B[22m: \x1B[36mhttp://192.168.1.23:\x1B[1m5173\x1B[22m/\x1B[39m\n"
           "12:04:31 [vite] page reload src/App.tsx\r\n"
           "12:04:32 [vite] hmr update /src/components/Header.tsx, /src/index.css\r\n"
           "[nodemon] starting `node server.js`\n"
           "API server listening on port 4000 (pid 81234)\n"
           "Puma starting in single mode...\n* Listening on http://127.0.0.1:3000\n"
           "Starting development server at http://0.0.0.0:8000/\nQuit the server with CONTROL-C.\n"
           "WARN  [webpack-dev-server] http://localhost:8081 is deprecated\n"
           "GET /api/items?page=2 200 14.201 ms - 5123\n"
           "[1] ERROR in ./src/main.ts 12:4-18 http://localhost:9999\n"
           "sidekiq worker ready; redis at redis://localhost:6379/0\n"
           "\x1B[2m2024-05-01T12:04:33.114Z\x1B[0m \x1B[32minfo\x1B[0m request completed in 3 ms\n";
}

TEST(TerminalPortDetector, OrdinaryOutputGivesExactlyThePlainPatternsResults) {
    const std::string text = ordinaryOutput();
    const auto expected = list({{"http", 3000}, {"http", 4000}, {"http", 5173}, {"redis", 6379}, {"http", 8000}});
    EXPECT_EQ(describe(TerminalPortDetector::endpoints(text)), describe(expected));
    EXPECT_EQ(describe(reference::endpoints(text)), describe(expected));

    // Many copies, as a long log window would hold them.
    const std::string window = repeated(text, 98304);
    // Only the detector reads the window; copies add nothing new because results are keyed by
    // port.
    EXPECT_EQ(describe(TerminalPortDetector::endpoints(window)), describe(expected));
}

// Random texts built from the pieces the patterns care about, checked against
// the plain patterns. Seeded, so every run checks the same texts.
TEST(TerminalPortDetector, AgreesWithThePlainPatternsOnRandomTexts) {
    // Covers schemes, separators, each host form, valid and out-of-range ports, several line
    // breaks, phrase and filter words in several cases, escape fragments and raw non-ASCII
    // sequences.
    const std::vector<std::string> pieces = {
        "http", "HTTPS", "ws", "a", "b1", ".", "+", "-", "://", ":", "/", "//", "localhost", "127.0.0.1", "0.0.0.0",
        "10.1.2.3", "192.168.0.1", "172.20.1.1", "172.40.1.1", "[::1]", "::1", "3000", "8080", "123456", "0", "65536",
        "7", " ", "  ", "\t", "\n", "\r\n", "\r", "\v", "\xC2\x85", "\xE2\x80\xA8", "port", "ports", "PORT", "is", "at",
        "on", "=", "server", "listening", "listen", "ready", "started", "serving", "Ready", "readyx", "WARN", "ERROR",
        "Exception", "warn", "L:/", "R:/", "xL:/", "\x1B[31m", "\x1B[0m", "\x1B", "[", "\x1B[?25l", "\x1B[2 q", "\x1B[1;2", "\xC5\xBF",
        "\xE2\x84\xAA", "\xCC\x81", "\xD9\xA3", "_", "\xFF",
    };
    // A fixed seed gives the same 4000 texts on every run, each 0 to 40 pieces long.
    std::mt19937 random(20240501);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int round = 0; round < 4000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n) text += pieces[pick(random)];
        ASSERT_EQ(describe(TerminalPortDetector::endpoints(text)), describe(reference::endpoints(text))) << text;
    }
}

// Every assigned code point (and a sample of the unassigned ones, which all
// behave alike) inside a scheme run, between a phrase keyword and "port",
// before a filter word and at the end of an address: the detector must see each
// one as the plain case-insensitive patterns do. Each probe line announces its
// own port.
TEST(TerminalPortDetector, AgreesWithThePlainPatternsForEveryCodePoint) {
    std::string text;
    int port = 1;
    // Compares the batch so far, then starts a new one with ports again from 1.
    auto check = [&](char32_t upTo) {
        ASSERT_EQ(describe(TerminalPortDetector::endpoints(text)), describe(reference::endpoints(text)))
            << "code points below U+" << std::hex << static_cast<unsigned>(upTo);
        text.clear();
        port = 1;
    };
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogate code points cannot be encoded on their own in UTF-8.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        if (u_charType(static_cast<UChar32>(c)) == U_UNASSIGNED && c % 256 != 0) continue;
        std::string probe;
        appendUtf8(probe, c);
        text += "x" + probe + "b://localhost:" + std::to_string(port++) + "\n";
        text += "ready" + probe + "port " + std::to_string(port++) + "\n";
        text += probe + "WARN localhost:" + std::to_string(port++) + "\n";
        // Padded, so that no other probe's address window reaches back over it.
        text += "localho" + probe + ":" + std::to_string(port++) + std::string(40, ' ') + "\n";
        // Each code point takes four ports and the counter is at most 65532 when a code point
        // starts, so the highest port written is 65535.
        if (port > 65532) check(c);
        // An ASSERT inside the lambda only returns from the lambda, so this check is what ends the
        // test.
        if (HasFatalFailure()) return;
    }
    check(0x110000);
}

// A named generator of text of about the given byte count, and the endpoints expected at the full
// window size.
struct Adversarial {
    const char* name;
    std::string (*make)(std::size_t bytes);
    std::vector<DetectedEndpoint> expected;
};

// Long lines on which the plain patterns backtrack quadratically (seconds to
// minutes at the full window size), with a real announcement at the end where
// one fits.
const std::vector<Adversarial>& adversarialInputs() {
    // Sizes allow for fixed tails: for n = 3000, "repeated ready, then a port" is 498 copies of
    // "ready " plus "port 3000", 2997 bytes.
    static const std::vector<Adversarial> inputs = {
        {"repeated ready", [](std::size_t n) { return repeated("ready ", n); }, {}},
        {"repeated ready, then a port",
         [](std::size_t n) { return repeated("ready ", n - 10) + "port 3000"; }, list({{"http", 3000}})},
        {"dotted run", [](std::size_t n) { return repeated("a.", n); }, {}},
        {"dotted run, then a URL",
         [](std::size_t n) { return repeated("a.", n - 20) + " x://localhost:8080"; }, list({{"x", 8080}})},
        {"port then blanks", [](std::size_t n) { return "ready port" + std::string(n - 10, ' '); }, {}},
        {"port then blanks and digits",
         [](std::size_t n) { return "ready port:" + std::string(n - 16, ' ') + "4000"; }, list({{"http", 4000}})},
        {"keyword and port pairs", [](std::size_t n) { return repeated("serving port ", n); }, {}},
        {"unfinished escapes", [](std::size_t n) { return "\x1B[" + std::string(n - 2, '1'); }, {}},
    };
    return inputs;
}

TEST(TerminalPortDetector, AdversarialLinesGiveThePlainPatternsResults) {
    for (const auto& input : adversarialInputs()) {
        // Short enough for the plain patterns to finish at once.
        std::string small = input.make(3000);
        EXPECT_EQ(describe(TerminalPortDetector::endpoints(small)), describe(reference::endpoints(small))) << input.name;
        // The whole window the monitoring pass reads.
        EXPECT_EQ(describe(TerminalPortDetector::endpoints(input.make(98304))), describe(input.expected)) << input.name;
    }
}

}  // namespace
}  // namespace tavrin
