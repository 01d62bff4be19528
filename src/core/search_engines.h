#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include "core/collation_prefilter.h"

namespace tavrin {

// The collation locale the user chose: LC_ALL, LC_COLLATE, LANG, the first one
// set and not empty.
std::string collationLocaleSetting();

// The ICU engines behind search matching: a primary-strength collator with its
// string search, and a character break iterator. They are costly to build and
// not thread-safe, so each thread keeps its own and rebuilds them only when
// the locale setting changes. They hold no results.
class SearchEngines {
public:
    static SearchEngines& forSetting(const std::string& setting);
    static SearchEngines& current() { return forSetting(collationLocaleSetting()); }

    // The localized standard search: case- and diacritic-insensitive, locale-aware.
    bool localeContains(std::string_view text, const std::u16string& term);

    // With this collator, does an ASCII text holding an ASCII term also hold it
    // once both are normalized? True when each ASCII character is one
    // collation element, no ASCII sequence contracts, and letters and digits
    // are primary-equal only to themselves up to case. Then a search of ASCII
    // texts can find nothing that the plain substring test missed.
    bool asciiSearchImpliesSubstring() const { return asciiSearchImpliesSubstring_; }

    icu::BreakIterator* characters() { return characters_.get(); }

    // Containment with case ignored but accents kept (secondary strength):
    // "command" finds "Command's", "e" does not find "é".
    bool localeContainsIgnoringCase(std::string_view text, std::string_view term);

private:
    explicit SearchEngines(std::string setting);
    bool checkAsciiCollation() const;

    std::string setting_;
    std::unique_ptr<icu::RuleBasedCollator> collator_;
    std::unique_ptr<icu::StringSearch> search_;
    icu::UnicodeString searchPattern_;
    std::unique_ptr<CollationPrefilter> prefilter_;
    std::vector<std::uint16_t> patternWeights_;
    std::unique_ptr<icu::BreakIterator> characters_;
    std::unique_ptr<icu::RuleBasedCollator> secondaryCollator_;  // made on first use
    std::unique_ptr<icu::StringSearch> secondarySearch_;
    bool asciiSearchImpliesSubstring_ = false;
};

}  // namespace tavrin
