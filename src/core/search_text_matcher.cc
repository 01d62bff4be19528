#include "core/search_text_matcher.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/coleitr.h>
#include <unicode/normalizer2.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/usetiter.h>
#include <unicode/utext.h>

#include "core/collation_prefilter.h"
#include "core/text.h"

namespace tavrin {
namespace {

bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool isAsciiAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

icu::UnicodeString toUtf16(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// The collation locale the user chose: LC_ALL, LC_COLLATE, LANG, the first one
// set and not empty. The C and POSIX locales, or none, mean the root locale
// (ICU's own fallback there, en_US_POSIX, keeps case distinct).
std::string collationLocaleSetting() {
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

icu::Locale localeForSetting(const std::string& setting) {
    std::string name = setting.substr(0, setting.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return icu::Locale::getRoot();
    icu::Locale locale(name.c_str());
    return locale.isBogus() ? icu::Locale::getRoot() : locale;
}

// The ICU engines are costly to build, so each thread keeps its own (they are
// not thread-safe) and rebuilds them only when the locale setting changes.
// They hold no results.
class Engines {
public:
    static Engines& forSetting(const std::string& setting) {
        thread_local std::unique_ptr<Engines> engines;
        if (!engines || engines->setting_ != setting) engines.reset(new Engines(setting));
        return *engines;
    }

    static Engines& current() { return forSetting(collationLocaleSetting()); }

    // The localized standard search: case- and diacritic-insensitive, locale-aware.
    bool localeContains(std::string_view text, const std::u16string& termText) {
        // A read-only alias: the term is compared, and copied only when it changes.
        const icu::UnicodeString term(false, termText.data(), static_cast<int32_t>(termText.size()));
        if (text.empty() || term.isEmpty() || !search_) return false;
        UErrorCode status = U_ZERO_ERROR;
        if (searchPattern_ != term) {
            search_->setPattern(term, status);
            if (U_FAILURE(status)) return false;
            searchPattern_ = term;
            patternWeights_ = prefilter_->termWeights(term);
        }
        if (!prefilter_->mayContain(text, patternWeights_)) return false;
        search_->setText(toUtf16(text), status);
        if (U_FAILURE(status)) return false;
        int32_t found = search_->first(status);
        return U_SUCCESS(status) && found != USEARCH_DONE;
    }

    // With this collator, does an ASCII text holding an ASCII term also hold it
    // once both are normalized? True when each ASCII character is one
    // collation element, no ASCII sequence contracts, and letters and digits
    // are primary-equal only to themselves up to case. Then a search of ASCII
    // texts can find nothing that the plain substring test missed.
    bool asciiSearchImpliesSubstring() const { return asciiSearchImpliesSubstring_; }

    icu::BreakIterator* characters() { return characters_.get(); }

private:
    explicit Engines(std::string setting) : setting_(std::move(setting)) {
        icu::Locale locale = localeForSetting(setting_);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !dynamic_cast<icu::RuleBasedCollator*>(collator.get())) {
            status = U_ZERO_ERROR;
            collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        }
        if (U_SUCCESS(status) && collator) {
            collator->setStrength(icu::Collator::PRIMARY);
            collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
            // String search refuses numeric collation (a locale may ask for it).
            collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_OFF, status);
            collator_.reset(dynamic_cast<icu::RuleBasedCollator*>(collator.release()));
        }
        if (collator_) {
            status = U_ZERO_ERROR;
            searchPattern_ = icu::UnicodeString(u"x");
            search_ = std::make_unique<icu::StringSearch>(searchPattern_, icu::UnicodeString(u"x"), collator_.get(),
                                                          nullptr, status);
            if (U_FAILURE(status)) search_.reset();
            prefilter_ = std::make_unique<CollationPrefilter>(*collator_);
            patternWeights_ = prefilter_->termWeights(searchPattern_);
            asciiSearchImpliesSubstring_ = checkAsciiCollation();
        }
        status = U_ZERO_ERROR;
        characters_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) characters_.reset();
    }

    bool checkAsciiCollation() const {
        UErrorCode status = U_ZERO_ERROR;
        if (collator_->getAttribute(UCOL_NUMERIC_COLLATION, status) != UCOL_OFF || U_FAILURE(status)) return false;

        std::array<int32_t, 128> primary{};
        for (int c = 0; c < 128; ++c) {
            std::unique_ptr<icu::CollationElementIterator> elements(
                collator_->createCollationElementIterator(icu::UnicodeString(static_cast<UChar32>(c))));
            if (!elements) return false;
            int weighted = 0;
            for (int32_t element = elements->next(status); element != icu::CollationElementIterator::NULLORDER && U_SUCCESS(status);
                 element = elements->next(status)) {
                int32_t p = icu::CollationElementIterator::primaryOrder(element);
                if (p != 0) {
                    primary[c] = p;
                    ++weighted;
                }
            }
            if (U_FAILURE(status) || weighted > 1) return false;
        }
        for (int c = 0; c < 128; ++c) {
            if (!isAsciiAlphanumeric(static_cast<char>(c))) continue;
            if (primary[c] == 0) return false;
            for (int other = 0; other < 128; ++other) {
                bool same = asciiLower(static_cast<char>(c)) == asciiLower(static_cast<char>(other));
                if ((primary[c] == primary[other]) != same) return false;
            }
        }

        icu::UnicodeSet contractions;
        ucol_getContractionsAndExpansions(collator_->toUCollator(), contractions.toUSet(), nullptr, true, &status);
        if (U_FAILURE(status)) return false;
        for (icu::UnicodeSetIterator it(contractions); it.next();) {
            if (!it.isString()) continue;
            std::string utf8;
            it.getString().toUTF8String(utf8);
            if (isAscii(utf8)) return false;
        }
        return true;
    }

    std::string setting_;
    std::unique_ptr<icu::RuleBasedCollator> collator_;
    std::unique_ptr<icu::StringSearch> search_;
    icu::UnicodeString searchPattern_;
    std::unique_ptr<CollationPrefilter> prefilter_;
    std::vector<std::uint16_t> patternWeights_;
    std::unique_ptr<icu::BreakIterator> characters_;
    bool asciiSearchImpliesSubstring_ = false;
};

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
    if (boundaries.empty() || boundaries.back() != static_cast<int32_t>(utf8.size())) {
        boundaries = {0, static_cast<int32_t>(utf8.size())};
    }
    return boundaries;
}

std::vector<std::string_view> characterSequence(Engines& engines, std::string_view utf8) {
    std::vector<std::string_view> characters;
    icu::BreakIterator* iterator = engines.characters();
    if (!iterator) {
        characters.push_back(utf8);
        return characters;
    }
    std::vector<int32_t> boundaries = characterBoundaries(*iterator, utf8);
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
bool containsCharacters(Engines& engines, std::string_view text, std::string_view term) {
    if (term.empty()) return true;
    std::size_t at = text.find(term);
    if (at == std::string_view::npos) return false;
    if (isAscii(text)) return true;  // normalized ASCII has no multi-code-point characters
    std::vector<int32_t> boundaries;
    if (icu::BreakIterator* characters = engines.characters()) {
        boundaries = characterBoundaries(*characters, text);
    }
    auto isBoundary = [&](std::size_t offset) {
        return boundaries.empty() || std::binary_search(boundaries.begin(), boundaries.end(), static_cast<int32_t>(offset));
    };
    for (; at != std::string_view::npos; at = text.find(term, at + 1)) {
        if (isBoundary(at) && isBoundary(at + term.size())) return true;
    }
    return false;
}

bool characterSubsequence(Engines& engines, std::string_view needle, std::string_view haystack);

}  // namespace

std::string SearchTextMatcher::normalized(std::string_view text) {
    std::string out;
    if (isAscii(text)) {
        out.reserve(text.size());
        for (char c : text) {
            if (isAsciiAlphanumeric(c)) out.push_back(asciiLower(c));
        }
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString folded = toUtf16(text);
    folded.foldCase();
    icu::UnicodeString decomposed = nfd().normalize(folded, status);
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        const int32_t category = U_MASK(u_charType(c));
        // Nonspacing marks are the diacritics; other marks stay.
        if (category & U_GC_MN_MASK) continue;
        if (category & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) kept.append(c);
    }
    icu::UnicodeString composed = nfc().normalize(kept, status);
    if (U_FAILURE(status)) composed = kept;
    composed.toUTF8String(out);
    return out;
}

bool SearchTextMatcher::isSubsequence(std::string_view needle, std::string_view haystack) {
    return characterSubsequence(Engines::current(), needle, haystack);
}

namespace {

bool characterSubsequence(Engines& engines, std::string_view needle, std::string_view haystack) {
    if (needle.empty()) return true;
    // CR LF is one character, so ASCII with a carriage return takes the long way.
    if (isAscii(needle) && isAscii(haystack) && needle.find('\r') == std::string_view::npos &&
        haystack.find('\r') == std::string_view::npos) {
        std::size_t position = 0;
        for (char c : haystack) {
            if (c == needle[position] && ++position == needle.size()) return true;
        }
        return false;
    }
    const std::string composedNeedle = nfcUtf8(needle);
    const std::string composedHaystack = nfcUtf8(haystack);
    std::vector<std::string_view> wanted = characterSequence(engines, composedNeedle);
    std::vector<std::string_view> characters = characterSequence(engines, composedHaystack);
    std::size_t position = 0;
    for (std::string_view character : characters) {
        if (character == wanted[position] && ++position == wanted.size()) return true;
    }
    return wanted.empty();
}

}  // namespace

int SearchTextMatcher::matchScore(std::string_view text, std::string_view term) { return SearchTerm(term).score(text); }

bool SearchTextMatcher::matches(std::string_view text, std::string_view term) { return SearchTerm(term).matches(text); }

SearchTerm::SearchTerm(std::string_view term)
    : trimmed_(trimmed(term)),
      normalized_(SearchTextMatcher::normalized(trimmed_)),
      ascii_(isAscii(trimmed_)),
      localeSetting_(collationLocaleSetting()) {}

int SearchTerm::score(std::string_view text) const {
    if (trimmed_.empty()) return 0;
    if (normalized_.empty()) return evaluate(text, {}, false);
    return evaluate(text, SearchTextMatcher::normalized(text), false);
}

bool SearchTerm::matches(std::string_view text) const {
    if (trimmed_.empty()) return true;
    if (normalized_.empty()) return evaluate(text, {}, true) > 0;
    return evaluate(text, SearchTextMatcher::normalized(text), true) > 0;
}

bool SearchTerm::matches(std::string_view text, std::string_view normalizedText) const {
    if (trimmed_.empty()) return true;
    return evaluate(text, normalizedText, true) > 0;
}

const std::u16string& SearchTerm::utf16() const {
    if (!utf16_) {
        icu::UnicodeString converted = toUtf16(trimmed_);
        utf16_.emplace(converted.getBuffer(), static_cast<std::size_t>(converted.length()));
    }
    return *utf16_;
}

int SearchTerm::evaluate(std::string_view text, std::string_view normalizedText, bool anyMatch) const {
    Engines& engines = Engines::forSetting(localeSetting_);
    // A term of punctuation only can match the raw text alone.
    if (normalized_.empty()) return engines.localeContains(text, utf16()) ? 2 : 0;
    if (normalizedText == normalized_) return 3;
    // The two "contains" rules score alike, so the cheap one goes first.
    if (containsCharacters(engines, normalizedText, normalized_)) return 2;
    const bool subsequence = characterSubsequence(engines, normalized_, normalizedText);
    if (anyMatch && subsequence) return 1;
    const bool searchCanAddNothing = ascii_ && engines.asciiSearchImpliesSubstring() && isAscii(text);
    if (!searchCanAddNothing && engines.localeContains(text, utf16())) return 2;
    return subsequence ? 1 : 0;
}

}  // namespace tavrin
