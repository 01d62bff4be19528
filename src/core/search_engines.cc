/*
 * Builds and caches, per thread, the ICU objects used for locale-aware search, and answers
 * containment queries with them. The constructor resolves the locale setting and configures a
 * primary-strength collator. From that collator it derives the string search, a collation
 * prefilter, and the check for whether ASCII search can be replaced by a substring test.
 * localeContains reuses the search and the prefilter weights while the term stays the same.
 * localeContainsIgnoringCase builds a secondary-strength copy of the collator the first time it
 * runs.
 */
#include "core/search_engines.h"

#include <array>
#include <cstdlib>

#include <unicode/coleitr.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>

#include "core/text.h"

namespace tavrin {
namespace {

// The C and POSIX locales, or none, mean the root locale (ICU's own fallback
// there, en_US_POSIX, keeps case distinct even at primary strength).
icu::Locale localeForSetting(const std::string& setting) {
    // The codeset and modifier are cut off, so "de_DE.UTF-8@euro" becomes "de_DE".
    std::string name = setting.substr(0, setting.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return icu::Locale::getRoot();
    icu::Locale locale(name.c_str());
    // A name ICU cannot parse falls back to the root locale rather than yielding a bogus locale.
    return locale.isBogus() ? icu::Locale::getRoot() : locale;
}

}  // namespace

std::string collationLocaleSetting() {
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset, so LC_ALL="" defers to LC_COLLATE; when all are empty
        // the result is empty, which localeForSetting maps to the root locale.
        if (value && *value) return value;
    }
    return "";
}

SearchEngines& SearchEngines::forSetting(const std::string& setting) {
    thread_local std::unique_ptr<SearchEngines> engines;
    // Only the most recent setting is cached per thread; a call with a different setting destroys
    // the old engines, so a reference returned earlier must not be used after it.
    if (!engines || engines->setting_ != setting) engines.reset(new SearchEngines(setting));
    return *engines;
}

bool SearchEngines::localeContains(std::string_view text, const std::u16string& termText) {
    // A read-only alias: the term is compared, and copied only when it changes.
    const icu::UnicodeString term(false, termText.data(), static_cast<int32_t>(termText.size()));
    if (text.empty() || term.isEmpty() || !search_) return false;
    UErrorCode status = U_ZERO_ERROR;
    // The pattern is replaced and its prefilter weights recomputed only when the term differs, so
    // searching one term across many texts pays this cost once.
    if (searchPattern_ != term) {
        search_->setPattern(term, status);
        if (U_FAILURE(status)) return false;
        searchPattern_ = term;
        patternWeights_ = prefilter_->termWeights(term);
    }
    // The prefilter rejects texts that cannot hold the pattern's weights before the costly string
    // search runs.
    if (!prefilter_->mayContain(text, patternWeights_)) return false;
    // In ASCII text each character is then one collation element and none
    // contract, so the prefilter's run of equal weights is the match itself.
    if (asciiSearchImpliesSubstring_ && !patternWeights_.empty() && isAscii(text)) return true;
    search_->setText(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
                     status);
    if (U_FAILURE(status)) return false;
    // Any match counts; first returns USEARCH_DONE when there is none.
    int32_t found = search_->first(status);
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

bool SearchEngines::localeContainsIgnoringCase(std::string_view text, std::string_view term) {
    if (text.empty() || term.empty() || !collator_) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(icu::StringPiece(term.data(), static_cast<int32_t>(term.size())));
    const icu::UnicodeString target = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The secondary search is built on the first call from a clone, so the primary collator keeps
    // its strength for localeContains.
    if (!secondarySearch_) {
        secondaryCollator_.reset(collator_->clone());
        if (!secondaryCollator_) return false;
        secondaryCollator_->setStrength(icu::Collator::SECONDARY);
        secondarySearch_ = std::make_unique<icu::StringSearch>(pattern, target, secondaryCollator_.get(), nullptr, status);
        // The search is dropped on failure, so the next call tries again to build it from a fresh
        // clone.
        if (U_FAILURE(status)) {
            secondarySearch_.reset();
            return false;
        }
    } else {
        secondarySearch_->setPattern(pattern, status);
        // ICU calls do nothing when status already holds a failure, so a failed setPattern makes
        // setText a no-op and one check covers both.
        secondarySearch_->setText(target, status);
        if (U_FAILURE(status)) return false;
    }
    int32_t found = secondarySearch_->first(status);
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

SearchEngines::SearchEngines(std::string setting) : setting_(std::move(setting)) {
    icu::Locale locale = localeForSetting(setting_);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    // StringSearch and the prefilter need a rule-based collator, so any other kind is replaced by
    // the root collator.
    if (U_FAILURE(status) || !dynamic_cast<icu::RuleBasedCollator*>(collator.get())) {
        status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (U_SUCCESS(status) && collator) {
        // Primary strength ignores case and accents; the normalization mode lets precomposed and
        // decomposed forms compare equal.
        collator->setStrength(icu::Collator::PRIMARY);
        collator->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
        // String search refuses numeric collation (a locale may ask for it).
        collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_OFF, status);
        collator_.reset(dynamic_cast<icu::RuleBasedCollator*>(collator.release()));
    }
    if (collator_) {
        status = U_ZERO_ERROR;
        // ICU rejects an empty pattern or text, so the search is built with a one-character pair;
        // searchPattern_ and its weights are kept in step with it, so the first real term goes
        // through setPattern.
        searchPattern_ = icu::UnicodeString(u"x");
        search_ = std::make_unique<icu::StringSearch>(searchPattern_, icu::UnicodeString(u"x"), collator_.get(),
                                                      nullptr, status);
        // Without the search, localeContains always answers false; the prefilter and the ASCII
        // check are still built.
        if (U_FAILURE(status)) search_.reset();
        prefilter_ = std::make_unique<CollationPrefilter>(*collator_);
        patternWeights_ = prefilter_->termWeights(searchPattern_);
        asciiSearchImpliesSubstring_ = checkAsciiCollation();
    }
    status = U_ZERO_ERROR;
    // Character breaks use the root locale whatever the collation setting is.
    characters_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) characters_.reset();
}

bool SearchEngines::checkAsciiCollation() const {
    UErrorCode status = U_ZERO_ERROR;
    // Numeric collation would weigh a whole run of digits as one unit, breaking the
    // one-element-per-character assumption.
    if (collator_->getAttribute(UCOL_NUMERIC_COLLATION, status) != UCOL_OFF || U_FAILURE(status)) return false;

    // primary[c] holds the single non-zero primary weight of ASCII code c, or 0 when the character
    // is ignorable.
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
        // A character with two weighted elements could let a collation match cover only part of
        // it.
        if (U_FAILURE(status) || weighted > 1) return false;
    }
    // Each letter and digit must have a weight and share it exactly with its other case, so 'a'
    // equals 'A' and nothing else; if 'a' were primary-equal to another character, the substring
    // test could miss a match.
    for (int c = 0; c < 128; ++c) {
        if (!isAsciiAlphanumeric(static_cast<char>(c))) continue;
        if (primary[c] == 0) return false;
        for (int other = 0; other < 128; ++other) {
            bool same = asciiLower(static_cast<char>(c)) == asciiLower(static_cast<char>(other));
            if ((primary[c] == primary[other]) != same) return false;
        }
    }

    icu::UnicodeSet contractions;
    // Any contraction whose string is entirely ASCII, meaning a sequence weighted as one unit,
    // disqualifies the shortcut.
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

}  // namespace tavrin
