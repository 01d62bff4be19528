#include "app/utilities/favicon_html_parser.h"

#include <memory>
#include <optional>
#include <string_view>

#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "app/utilities/web_url.h"
#include "core/text.h"

namespace tavrin {
namespace {

// Compiled once; a compiled pattern is shared by every thread. Null when the
// pattern does not compile, which makes its search find nothing.
const icu::RegexPattern* compiled(const char16_t* source, uint32_t flags) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(icu::UnicodeString(source), flags, parseError, status));
    return U_SUCCESS(status) ? pattern.release() : nullptr;
}

const icu::RegexPattern* linkTagPattern() {
    static const icu::RegexPattern* pattern = compiled(uR"re(<link\b[^>]*>)re", UREGEX_CASE_INSENSITIVE);
    return pattern;
}

const icu::RegexPattern* attributePattern() {
    static const icu::RegexPattern* pattern =
        compiled(uR"re(\b([A-Za-z][A-Za-z0-9_-]*)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re", 0);
    return pattern;
}

const icu::RegexPattern* broadPattern() {
    static const icu::RegexPattern* pattern = compiled(
        uR"re((?:href|content)\s*=\s*["']([^"']*(?:favicon|apple-touch-icon|logo|icon)[^"']*\.(?:ico|png|webp|jpe?g)(?:\?[^"']*)?)["'])re",
        UREGEX_CASE_INSENSITIVE);
    return pattern;
}

// A page is searched with the patterns above only where a match can begin and
// can succeed; these cheap checks rule out the rest, so that a large page costs
// little more than one pass over its characters. Each check accepts everything
// the pattern could match: ASCII letters in either case stand for the pattern's
// case-insensitive letters (no other character folds to the letters used here,
// except the Kelvin sign to k), and Unicode White_Space covers the pattern's \s.

inline char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; }

bool wordAt(std::u16string_view text, std::size_t index, std::u16string_view lowerWord) {
    if (index + lowerWord.size() > text.size()) return false;
    for (std::size_t i = 0; i < lowerWord.size(); ++i) {
        char16_t c = asciiLower(text[index + i]);
        if (c != lowerWord[i] && !(lowerWord[i] == u'k' && c == u'\u212A')) return false;
    }
    return true;
}

bool containsWord(std::u16string_view text, std::u16string_view lowerWord) {
    for (std::size_t i = 0; i + lowerWord.size() <= text.size(); ++i) {
        if (wordAt(text, i, lowerWord)) return true;
    }
    return false;
}

bool isQuote(char16_t c) { return c == u'"' || c == u'\''; }

// After "href" or "content" at `index` (`length` letters): blanks, "=", blanks
// and a quoted value that names an icon-like file.
bool broadMatchPossible(std::u16string_view text, std::size_t index, std::size_t length) {
    std::size_t i = index + length;
    auto skipBlanks = [&] {
        while (i < text.size() && (u_isUWhiteSpace(text[i]) || U16_IS_SURROGATE(text[i]))) ++i;
    };
    skipBlanks();
    if (i >= text.size() || text[i] != u'=') return false;
    ++i;
    skipBlanks();
    if (i >= text.size() || !isQuote(text[i])) return false;
    std::size_t valueStart = ++i;
    while (i < text.size() && !isQuote(text[i])) ++i;
    if (i >= text.size()) return false;
    std::u16string_view value = text.substr(valueStart, i - valueStart);
    return value.find(u'.') != std::u16string_view::npos && (containsWord(value, u"icon") || containsWord(value, u"logo"));
}

// All non-overlapping matches left to right, as RegexMatcher::find gives them,
// trying the pattern only where `possible` allows one to begin.
template <typename Possible, typename OnMatch>
void forEachMatch(const icu::RegexPattern* pattern, const icu::UnicodeString& text, Possible possible, OnMatch onMatch) {
    if (!pattern) return;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status)) return;
    std::u16string_view units(text.getBuffer(), static_cast<std::size_t>(text.length()));
    for (std::size_t index = 0; index < units.size();) {
        status = U_ZERO_ERROR;
        if (!possible(units, index) || !matcher->lookingAt(static_cast<int64_t>(index), status) || U_FAILURE(status)) {
            ++index;
            continue;
        }
        onMatch(*matcher);
        auto end = static_cast<std::size_t>(matcher->end(status));
        index = end > index ? end : index + 1;
    }
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<icu::UnicodeString> group(icu::RegexMatcher& matcher, int32_t number) {
    UErrorCode status = U_ZERO_ERROR;
    if (matcher.start(number, status) < 0 || U_FAILURE(status)) return std::nullopt;
    icu::UnicodeString value = matcher.group(number, status);
    if (U_FAILURE(status)) return std::nullopt;
    return value;
}

std::map<std::string, std::string> attributesOf(const icu::UnicodeString& tag) {
    std::map<std::string, std::string> result;
    const icu::RegexPattern* pattern = attributePattern();
    if (!pattern) return result;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(tag, status));
    if (U_FAILURE(status)) return result;
    while (matcher->find()) {
        auto name = group(*matcher, 1);
        if (!name) continue;
        std::optional<icu::UnicodeString> value;
        for (int32_t number : {2, 3, 4}) {
            if ((value = group(*matcher, number))) break;
        }
        // Names are ASCII by the pattern, so this lower-casing is exact.
        result[utf8(name->toLower(icu::Locale::getRoot()))] = value ? utf8(*value) : std::string();
    }
    return result;
}

bool namesAnIcon(const std::string& rel) {
    icu::UnicodeString lowered = icu::UnicodeString::fromUTF8(rel).toLower(icu::Locale::getRoot());
    std::string token;
    auto tokenQualifies = [&] { return token == "icon" || (token.size() > 5 && token.ends_with("-icon")); };
    for (int32_t i = 0; i < lowered.length();) {
        UChar32 c = lowered.char32At(i);
        i += U16_LENGTH(c);
        if (u_isUWhiteSpace(c)) {
            if (tokenQualifies()) return true;
            token.clear();
        } else {
            appendUtf8(token, static_cast<char32_t>(c));
        }
    }
    return tokenQualifies();
}

std::vector<std::string> broadMatches(const icu::UnicodeString& html, std::string_view baseURL) {
    std::vector<std::string> urls;
    auto possible = [](std::u16string_view text, std::size_t index) {
        char16_t first = asciiLower(text[index]);
        if (first == u'h') return wordAt(text, index, u"href") && broadMatchPossible(text, index, 4);
        if (first == u'c') return wordAt(text, index, u"content") && broadMatchPossible(text, index, 7);
        return false;
    };
    forEachMatch(broadPattern(), html, possible, [&](icu::RegexMatcher& matcher) {
        auto value = group(matcher, 1);
        if (!value) return;
        if (auto url = WebUrl::resolve(baseURL, utf8(*value))) urls.push_back(std::move(*url));
    });
    return urls;
}

icu::UnicodeString utf16(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

std::vector<std::string> FaviconHTMLParser::iconURLs(std::string_view html, std::string_view baseURL) {
    std::vector<std::string> urls;
    if (!linkTagPattern()) return urls;
    icu::UnicodeString text = utf16(html);
    auto possible = [](std::u16string_view units, std::size_t index) {
        return units[index] == u'<' && wordAt(units, index, u"<link");
    };
    forEachMatch(linkTagPattern(), text, possible, [&](icu::RegexMatcher& matcher) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString tag = matcher.group(status);
        if (U_FAILURE(status)) return;
        // A tag without "rel" and "icon" anywhere cannot be an icon link.
        std::u16string_view units(tag.getBuffer(), static_cast<std::size_t>(tag.length()));
        if (!containsWord(units, u"rel") || !containsWord(units, u"icon")) return;
        auto attributes = attributesOf(tag);
        auto rel = attributes.find("rel");
        if (rel == attributes.end() || !namesAnIcon(rel->second)) return;
        auto href = attributes.find("href");
        if (href == attributes.end() || href->second.empty()) return;
        if (auto url = WebUrl::resolve(baseURL, href->second)) urls.push_back(std::move(*url));
    });
    if (!urls.empty()) return urls;
    return broadMatches(text, baseURL);
}

std::map<std::string, std::string> FaviconHTMLParser::attributes(std::string_view tag) { return attributesOf(utf16(tag)); }

std::vector<std::string> FaviconHTMLParser::fallbackIconURLs(std::string_view html, std::string_view baseURL) {
    return broadMatches(utf16(html), baseURL);
}

}  // namespace tavrin
