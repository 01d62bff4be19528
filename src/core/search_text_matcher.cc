/*
 * Matches search terms against UTF-8 text in three tiers: equal normalized forms score 3,
 * containment scores 2 and an in-order character subsequence scores 1. normalized folds case,
 * strips diacritics and keeps only letters, marks and digits. SearchTerm computes its own
 * normalized form once and compares it against the caller's pre-normalized text when one is given.
 * Containment is tried first as a substring that falls on character-cluster boundaries. It is then
 * tried by the locale's collation search from SearchEngines, unless the ASCII check shows that
 * search could add nothing. SearchQuery splits a query on whitespace into terms that share one
 * locale setting.
 */
#include "core/search_text_matcher.h"

#include <algorithm>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include "core/search_engines.h"
#include "core/text.h"

namespace tavrin {
namespace {

icu::UnicodeString toUtf16(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

const icu::Normalizer2& nfc() {
    UErrorCode status = U_ZERO_ERROR;
    return *icu::Normalizer2::getNFCInstance(status);
}

const icu::Normalizer2& nfd() {
    UErrorCode status = U_ZERO_ERROR;
    return *icu::Normalizer2::getNFDInstance(status);
}

// Cluster boundaries as UTF-8 byte offsets.
std::vector<int32_t> characterBoundaries(icu::BreakIterator& characters, std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    // UText reads the UTF-8 bytes in place, so the boundaries come out as byte offsets without a
    // UTF-16 copy.
    UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    std::vector<int32_t> boundaries;
    if (U_SUCCESS(status)) {
        characters.setText(text, status);
        for (int32_t at = characters.first(); at != icu::BreakIterator::DONE && U_SUCCESS(status); at = characters.next()) {
            boundaries.push_back(at);
        }
        // Detach the iterator from the text before it goes away.
        characters.setText(icu::UnicodeString());
    }
    utext_close(text);
    // If opening the text failed or iteration stopped short, the whole text is treated as one
    // character; a failure on "abc" gives {0, 3}.
    if (boundaries.empty() || boundaries.back() != static_cast<int32_t>(utf8.size())) {
        boundaries = {0, static_cast<int32_t>(utf8.size())};
    }
    return boundaries;
}

std::vector<std::string_view> characterSequence(SearchEngines& engines, std::string_view utf8) {
    std::vector<std::string_view> characters;
    icu::BreakIterator* iterator = engines.characters();
    // Without a break iterator the whole text is one character, so subsequence matching falls back
    // to comparing the whole strings.
    if (!iterator) {
        characters.push_back(utf8);
        return characters;
    }
    std::vector<int32_t> boundaries = characterBoundaries(*iterator, utf8);
    // Consecutive boundaries delimit each cluster: {0, 1, 3} over a composed "aé" (é takes two
    // bytes) gives "a" and "é".
    for (std::size_t i = 1; i < boundaries.size(); ++i) {
        characters.push_back(utf8.substr(boundaries[i - 1], boundaries[i] - boundaries[i - 1]));
    }
    return characters;
}

std::string nfcUtf8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString composed = nfc().normalize(toUtf16(text), status);
    std::string out;
    composed.toUTF8String(out);
    return out;
}

// Plain substring of normalized texts, but only where both ends fall between
// whole characters.
bool containsCharacters(SearchEngines& engines, std::string_view text, std::string_view term) {
    if (term.empty()) return true;
    std::size_t at = text.find(term);
    if (at == std::string_view::npos) return false;
    if (isAscii(text)) return true;  // normalized ASCII has no multi-code-point characters
    std::vector<int32_t> boundaries;
    // Without a break iterator the boundaries stay empty, and every offset then counts as a
    // boundary.
    if (icu::BreakIterator* characters = engines.characters()) {
        boundaries = characterBoundaries(*characters, text);
    }
    auto isBoundary = [&](std::size_t offset) {
        return boundaries.empty() || std::binary_search(boundaries.begin(), boundaries.end(), static_cast<int32_t>(offset));
    };
    // Each occurrence is tried in turn, one byte further on each time, because an early occurrence
    // may split a cluster while a later one does not.
    for (; at != std::string_view::npos; at = text.find(term, at + 1)) {
        if (isBoundary(at) && isBoundary(at + term.size())) return true;
    }
    return false;
}

bool characterSubsequence(SearchEngines& engines, std::string_view needle, std::string_view haystack);

}  // namespace

std::string SearchTextMatcher::normalized(std::string_view text) {
    std::string out;
    // In the ASCII fast path only letters and digits are kept, lowercased, so "Foo-Bar 2" becomes
    // "foobar2".
    if (isAscii(text)) {
        out.resize(text.size());
        std::size_t length = 0;
        for (char c : text) {
            if (isAsciiAlphanumeric(c)) out[length++] = asciiLower(c);
        }
        out.resize(length);
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString folded = toUtf16(text);
    // Case is folded before decomposition; NFD then splits an accented letter into its base and a
    // nonspacing mark that the loop drops, so "É" becomes "e".
    folded.foldCase();
    icu::UnicodeString decomposed = nfd().normalize(folded, status);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        const int32_t category = U_MASK(u_charType(c));
        // Nonspacing marks are the diacritics; other marks stay.
        if (category & U_GC_MN_MASK) continue;
        // Only letters, the remaining marks and numbers are kept; punctuation, symbols and spaces
        // vanish, as in the ASCII path.
        if (category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) kept.append(c);
    }
    // Mostly composed already once the diacritics are gone (Hangul is not).
    if (nfc().quickCheck(kept, status) == UNORM_YES || U_FAILURE(status)) {
        // A failed quick check also lands here and returns the kept text uncomposed.
        kept.toUTF8String(out);
        return out;
    }
    status = U_ZERO_ERROR;
    icu::UnicodeString composed = nfc().normalize(kept, status);
    (U_SUCCESS(status) ? composed : kept).toUTF8String(out);
    return out;
}

bool SearchTextMatcher::isSubsequence(std::string_view needle, std::string_view haystack) {
    return characterSubsequence(SearchEngines::current(), needle, haystack);
}

namespace {

bool characterSubsequence(SearchEngines& engines, std::string_view needle, std::string_view haystack) {
    // An empty needle is a subsequence of any haystack.
    if (needle.empty()) return true;
    // CR LF is one character, so ASCII with a carriage return takes the long way.
    if (isAscii(needle) && isAscii(haystack) && needle.find('\r') == std::string_view::npos &&
        haystack.find('\r') == std::string_view::npos) {
        // A greedy scan: each haystack byte equal to the next needle byte advances the position,
        // so "cmd" in "command" matches c, then m, then d.
        std::size_t position = 0;
        for (char c : haystack) {
            if (c == needle[position] && ++position == needle.size()) return true;
        }
        return false;
    }
    // Both sides are composed first, so a precomposed and a decomposed accent compare as the same
    // cluster.
    const std::string composedNeedle = nfcUtf8(needle);
    const std::string composedHaystack = nfcUtf8(haystack);
    std::vector<std::string_view> wanted = characterSequence(engines, composedNeedle);
    std::vector<std::string_view> characters = characterSequence(engines, composedHaystack);
    std::size_t position = 0;
    for (std::string_view character : characters) {
        // Clusters are compared byte for byte, whole cluster against whole cluster.
        if (character == wanted[position] && ++position == wanted.size()) return true;
    }
    return wanted.empty();
}

}  // namespace

// Each call builds a temporary SearchTerm and reads the locale setting again; SearchQuery avoids
// this repeated work for lists.
int SearchTextMatcher::matchScore(std::string_view text, std::string_view term) { return SearchTerm(term).score(text); }

bool SearchTextMatcher::matches(std::string_view text, std::string_view term) { return SearchTerm(term).matches(text); }

std::vector<std::string_view> SearchTextMatcher::searchTerms(std::string_view query) {
    return whitespaceSeparated(query);
}

bool SearchTextMatcher::localizedCaseInsensitiveContains(std::string_view text, std::string_view term) {
    return SearchEngines::current().localeContainsIgnoringCase(text, term);
}

SearchTerm::SearchTerm(std::string_view term) : SearchTerm(term, collationLocaleSetting()) {}

// normalized_ and ascii_ are derived from the trimmed text, not the raw term, so "  Foo "
// normalizes to "foo".
SearchTerm::SearchTerm(std::string_view term, std::string localeSetting)
    : trimmed_(trimmed(term)),
      normalized_(SearchTextMatcher::normalized(trimmed_)),
      ascii_(isAscii(trimmed_)),
      localeSetting_(std::move(localeSetting)) {}

int SearchTerm::score(std::string_view text) const {
    if (trimmed_.empty()) return 0;
    // A term with no letters or digits, such as "--", skips normalizing the text, because only the
    // locale search is used for it.
    if (normalized_.empty()) return evaluate(text, {}, false);
    return evaluate(text, SearchTextMatcher::normalized(text), false);
}

bool SearchTerm::matches(std::string_view text) const {
    // A blank term matches every text, yet score gives it 0.
    if (trimmed_.empty()) return true;
    if (normalized_.empty()) return evaluate(text, {}, true) > 0;
    return evaluate(text, SearchTextMatcher::normalized(text), true) > 0;
}

// These overloads take text already passed through SearchTextMatcher::normalized, so a caller can
// fold each text once for many terms.
int SearchTerm::score(std::string_view text, std::string_view normalizedText) const {
    if (trimmed_.empty()) return 0;
    return evaluate(text, normalizedText, false);
}

bool SearchTerm::matches(std::string_view text, std::string_view normalizedText) const {
    if (trimmed_.empty()) return true;
    return evaluate(text, normalizedText, true) > 0;
}

const std::u16string& SearchTerm::utf16() const {
    // The UTF-16 form is built on the first locale search and kept for later calls.
    if (!utf16_) {
        icu::UnicodeString converted = toUtf16(trimmed_);
        utf16_.emplace(converted.getBuffer(), static_cast<std::size_t>(converted.length()));
    }
    return *utf16_;
}

int SearchTerm::evaluate(std::string_view text, std::string_view normalizedText, bool anyMatch) const {
    // Engines are looked up by the term's own setting, so a term keeps the locale it was built
    // with.
    SearchEngines& engines = SearchEngines::forSetting(localeSetting_);
    // A term of punctuation only can match the raw text alone.
    if (normalized_.empty()) return engines.localeContains(text, utf16()) ? 2 : 0;
    // Scores are 3 when equal after normalizing, 2 when contained, 1 when the characters appear in
    // order and 0 otherwise; against "command", "cmd" scores 1 and "mand" scores 2.
    if (normalizedText == normalized_) return 3;
    // The two "contains" rules score alike, so the cheap one goes first.
    if (containsCharacters(engines, normalizedText, normalized_)) return 2;
    const bool subsequence = characterSubsequence(engines, normalized_, normalizedText);
    // For matches any positive score will do, so a subsequence ends the evaluation before the
    // costly locale search.
    if (anyMatch && subsequence) return 1;
    // When the term and the text are both ASCII and the collator passes the ASCII check, the
    // locale search could only repeat the substring test that already failed.
    const bool searchCanAddNothing = ascii_ && engines.asciiSearchImpliesSubstring() && isAscii(text);
    if (!searchCanAddNothing && engines.localeContains(text, utf16())) return 2;
    return subsequence ? 1 : 0;
}

SearchQuery::SearchQuery(std::string_view query) : SearchQuery(query, collationLocaleSetting()) {}

SearchQuery::SearchQuery(std::string_view query, const std::string& localeSetting) {
    // Each whitespace-separated piece becomes a term holding the setting; a blank query yields no
    // terms, which matchesSearch treats as matching everything.
    for (std::string_view piece : SearchTextMatcher::searchTerms(query)) terms_.emplace_back(piece, localeSetting);
}

}  // namespace tavrin
