/*
 * Compares UTF-8 texts with an ICU collator set to tertiary strength, numeric digit runs and
 * normalization. The collator is cached per thread and keyed by the effective locale's name.
 * compare falls back to byte order when no collator exists or a comparison fails.
 */
#include "app/utilities/localized_standard_comparison.h"

#include <cstring>
#include <memory>
#include <string>

#include <unicode/coll.h>

namespace tavrin {
namespace {

// Collators are not shared between threads; each keeps its own, rebuilt only
// if the default locale changes.
icu::Collator* collator() {
    thread_local std::unique_ptr<icu::Collator> cached;
    thread_local std::string cachedLocale;
    icu::Locale locale = LocalizedStandardComparison::locale();
    // The cached collator is reused only while the locale name matches; a changed default locale
    // rebuilds it.
    if (cached && cachedLocale == locale.getName()) return cached.get();
    UErrorCode status = U_ZERO_ERROR;
    cached.reset(icu::Collator::createInstance(locale, status));
    if (U_FAILURE(status) || !cached) {
        status = U_ZERO_ERROR;
        // If the user's locale yields no collator, the root locale's is tried; if that fails too,
        // cached stays null and compare uses byte order.
        cached.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
    }
    if (cached) {
        cached->setStrength(icu::Collator::TERTIARY);
        cached->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        cached->setAttribute(UCOL_NORMALIZATION_MODE, UCOL_ON, status);
    }
    cachedLocale = locale.getName();
    return cached.get();
}

}  // namespace

icu::Locale LocalizedStandardComparison::locale() {
    const icu::Locale& locale = icu::Locale::getDefault();
    if (locale.isBogus() || std::strcmp(locale.getName(), "en_US_POSIX") == 0) return icu::Locale::getRoot();
    return locale;
}

std::weak_ordering LocalizedStandardComparison::compare(std::string_view a, std::string_view b) {
    icu::Collator* engine = collator();
    if (!engine) {
        // Without a collator the order is plain byte-wise, so "item10" sorts before "item2".
        int plain = a.compare(b);
        return plain < 0 ? std::weak_ordering::less : plain > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult result = engine->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                  icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    // A failed collation also falls back to byte order instead of reporting equivalence.
    if (U_FAILURE(status)) result = a < b ? UCOL_LESS : a > b ? UCOL_GREATER : UCOL_EQUAL;
    switch (result) {
        case UCOL_LESS: return std::weak_ordering::less;
        case UCOL_GREATER: return std::weak_ordering::greater;
        default: return std::weak_ordering::equivalent;
    }
}

}  // namespace tavrin
