#include "app/utilities/favicon_html_parser.h"

#include <memory>
#include <optional>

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
    const icu::RegexPattern* pattern = broadPattern();
    if (!pattern) return urls;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(html, status));
    if (U_FAILURE(status)) return urls;
    while (matcher->find()) {
        auto value = group(*matcher, 1);
        if (!value) continue;
        if (auto url = WebUrl::resolve(baseURL, utf8(*value))) urls.push_back(std::move(*url));
    }
    return urls;
}

}  // namespace

std::vector<std::string> FaviconHTMLParser::iconURLs(std::string_view html, std::string_view baseURL) {
    std::vector<std::string> urls;
    const icu::RegexPattern* pattern = linkTagPattern();
    if (!pattern) return urls;
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(html.data(), static_cast<int32_t>(html.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status)) return urls;
    while (matcher->find()) {
        icu::UnicodeString tag = matcher->group(status);
        if (U_FAILURE(status)) break;
        auto attributes = attributesOf(tag);
        auto rel = attributes.find("rel");
        if (rel == attributes.end() || !namesAnIcon(rel->second)) continue;
        auto href = attributes.find("href");
        if (href == attributes.end() || href->second.empty()) continue;
        if (auto url = WebUrl::resolve(baseURL, href->second)) urls.push_back(std::move(*url));
    }
    if (!urls.empty()) return urls;
    return broadMatches(text, baseURL);
}

std::map<std::string, std::string> FaviconHTMLParser::attributes(std::string_view tag) {
    return attributesOf(icu::UnicodeString::fromUTF8(icu::StringPiece(tag.data(), static_cast<int32_t>(tag.size()))));
}

std::vector<std::string> FaviconHTMLParser::fallbackIconURLs(std::string_view html, std::string_view baseURL) {
    return broadMatches(icu::UnicodeString::fromUTF8(icu::StringPiece(html.data(), static_cast<int32_t>(html.size()))),
                        baseURL);
}

}  // namespace tavrin
