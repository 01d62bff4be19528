#pragma once

#include <compare>
#include <string_view>

#include <unicode/locid.h>

namespace tavrin {

// The one order in which the application shows texts to people (command
// titles, process names): the collation of the user's locale, with runs of
// digits compared by their numeric value ("item2" before "item10"), letters
// before case, and case compared last. With no locale set (ICU's fallback is
// en_US_POSIX, which orders by case first) the root locale is used. Texts are
// UTF-8; ill-formed bytes compare as U+FFFD.
struct LocalizedStandardComparison {
    static std::weak_ordering compare(std::string_view a, std::string_view b);

    // Strict weak "a before b", for sorts.
    bool operator()(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

    // The locale the comparison follows.
    static icu::Locale locale();
};

}  // namespace tavrin
