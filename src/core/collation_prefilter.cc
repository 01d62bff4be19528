/*
 * Keeps, for one collator, a cache of each character's primary weights and a map from the
 * characters that continue contractions to those contractions. termWeights turns a search term
 * into its weight sequence once. mayContain concatenates the cached weights of the text's
 * characters and looks for that sequence as a contiguous run. It answers true early wherever
 * per-character weights may differ from a real collation pass. When the constructor cannot set up,
 * enabled_ stays false and every text passes.
 */
#include "core/collation_prefilter.h"

#include <algorithm>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uniset.h>
#include <unicode/usetiter.h>

#include "core/text.h"

namespace tavrin {
namespace {

// char32At returns an unpaired surrogate as itself with length 1, so the loop always advances.
std::vector<UChar32> codePoints(const icu::UnicodeString& text) {
    std::vector<UChar32> points;
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        points.push_back(c);
    }
    return points;
}

// Canonical decomposition lets precomposed and decomposed forms be compared by the same
// characters; any ICU failure falls back to the undecomposed code points.
std::vector<UChar32> decomposed(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return codePoints(text);
    icu::UnicodeString result = nfd->normalize(text, status);
    return codePoints(U_SUCCESS(status) ? result : text);
}

bool containsRun(const std::vector<std::uint16_t>& haystack, const std::vector<std::uint16_t>& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

}  // namespace

CollationPrefilter::CollationPrefilter(const icu::RuleBasedCollator& collator) : collator_(collator) {
    UErrorCode status = U_ZERO_ERROR;
    // One iterator is created over an empty string and retargeted by setText for every lookup.
    elements_.reset(collator_.createCollationElementIterator(icu::UnicodeString()));
    // Shifted punctuation is ignorable in the search but not in plain weights.
    if (!elements_ || collator_.getAttribute(UCOL_ALTERNATE_HANDLING, status) != UCOL_NON_IGNORABLE || U_FAILURE(status)) {
        return;
    }
    icu::UnicodeSet contractions;
    // Only the contraction set is filled (expansions are passed as null); true also asks for
    // prefix contractions.
    ucol_getContractionsAndExpansions(collator_.toUCollator(), contractions.toUSet(), nullptr, true, &status);
    if (U_FAILURE(status)) return;
    for (icu::UnicodeSetIterator it(contractions); it.next();) {
        // Only multi-character entries are contractions worth indexing.
        if (!it.isString()) continue;
        const icu::UnicodeString& contraction = it.getString();
        std::vector<UChar32> points = decomposed(contraction);
        // A contraction can only fire where every character after its first is present.
        const int32_t first = U16_LENGTH(contraction.char32At(0));
        // Example: a contraction of characters A and B is listed under B only, with points {A, B};
        // a text holding A alone cannot complete it.
        for (UChar32 c : decomposed(contraction.tempSubString(first))) {
            auto& list = contractions_[c];
            // Only consecutive duplicates are skipped, such as a character occurring twice in one
            // contraction.
            if (list.empty() || list.back() != points) list.push_back(points);
        }
    }
    enabled_ = true;
}

std::vector<std::uint16_t> CollationPrefilter::weightsOf(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::vector<std::uint16_t> weights;
    elements_->setText(text, status);
    for (int32_t element = elements_->next(status);
         U_SUCCESS(status) && element != icu::CollationElementIterator::NULLORDER; element = elements_->next(status)) {
        // A zero primary weight marks an ignorable element; dropping it keeps, for instance, an
        // unweighted combining mark from splitting a run.
        if (auto primary = static_cast<std::uint16_t>(icu::CollationElementIterator::primaryOrder(element))) {
            weights.push_back(primary);
        }
    }
    return weights;
}

std::vector<std::uint16_t> CollationPrefilter::termWeights(const icu::UnicodeString& term) {
    if (!enabled_) return {};
    return weightsOf(term);
}

const CollationPrefilter::Character& CollationPrefilter::character(UChar32 c) {
    // Code points below 0x250 live in a directly indexed vector, the rest in a hash map.
    constexpr UChar32 kCommon = 0x250;
    if (c >= 0 && c < kCommon) {
        if (common_.empty()) common_.resize(kCommon);
        if (common_[c].known) return common_[c];
    } else if (auto found = characters_.find(c); found != characters_.end()) {
        return found->second;
    }
    Character entry;
    entry.known = true;
    std::vector<std::uint16_t> weights = weightsOf(icu::UnicodeString(c));
    // More than four weights are stored truncated, but the character is marked unsafe, so any text
    // holding it gets a "maybe".
    if (weights.size() > kMaximumWeights) entry.orderSafe = false;
    entry.weightCount = static_cast<std::uint8_t>(std::min(weights.size(), kMaximumWeights));
    std::copy_n(weights.begin(), entry.weightCount, entry.weights.begin());
    entry.decomposition = decomposed(icu::UnicodeString(c));
    for (UChar32 part : entry.decomposition) {
        if (contractions_.count(part)) entry.continuesContraction = true;
        // A weighted combining mark could be moved by canonical reordering against neighbouring
        // marks, changing the weight order.
        if (u_getCombiningClass(part) != 0 && !weightsOf(icu::UnicodeString(part)).empty()) entry.orderSafe = false;
    }
    // The returned references stay valid: common_ is sized only once, and unordered_map references
    // survive later insertions.
    if (c >= 0 && c < kCommon) return common_[c] = std::move(entry);
    return characters_.emplace(c, std::move(entry)).first->second;
}

bool CollationPrefilter::mayContain(std::string_view text, const std::vector<std::uint16_t>& weights) {
    // Disabled, or an empty term: every text may match.
    if (!enabled_ || weights.empty()) return true;
    textWeights_.clear();
    bool contractionPossible = false;
    for (std::size_t offset = 0; offset < text.size();) {
        // Most texts are ASCII: those characters need no decoding and are always known.
        const auto byte = static_cast<unsigned char>(text[offset]);
        // The fast path is used only once common_ is filled and the byte's entry computed;
        // otherwise character() decodes and caches it. Both branches advance offset, the comma
        // expression doing so for ASCII.
        const Character& entry = byte < 0x80 && !common_.empty() && common_[byte].known
                                     ? (++offset, common_[byte])
                                     : character(static_cast<UChar32>(nextCodePoint(text, offset)));
        // One unsafe character makes the whole text a "maybe", before any search.
        if (!entry.orderSafe) return true;
        for (std::uint8_t i = 0; i < entry.weightCount; ++i) textWeights_.push_back(entry.weights[i]);
        contractionPossible = contractionPossible || entry.continuesContraction;
    }
    // A contraction can fuse neighbouring characters into weights unlike their parts. If every
    // decomposed character of an indexed contraction occurs anywhere in the text, the answer is
    // "maybe"; this tests presence, not adjacency, so it errs toward "maybe".
    if (contractionPossible) {
        std::vector<UChar32> present;  // decomposed
        for (std::size_t offset = 0; offset < text.size();) {
            // Every entry is already cached from the first pass.
            const Character& entry = character(static_cast<UChar32>(nextCodePoint(text, offset)));
            present.insert(present.end(), entry.decomposition.begin(), entry.decomposition.end());
        }
        std::sort(present.begin(), present.end());
        auto isPresent = [&](UChar32 c) { return std::binary_search(present.begin(), present.end(), c); };
        for (UChar32 c : present) {
            auto list = contractions_.find(c);
            if (list == contractions_.end()) continue;
            for (const auto& contraction : list->second) {
                if (std::all_of(contraction.begin(), contraction.end(), isPresent)) return true;
            }
        }
    }
    // Example: term [a, b]; characters giving [x], [a], [b] concatenate to [x, a, b], which holds
    // the run, so true; [a], [x], [b] gives false.
    return containsRun(textWeights_, weights);
}

}  // namespace tavrin
