#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <unicode/coleitr.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

namespace tavrin {

// Tells cheaply, from each character's primary collation weights, that a
// primary-strength string search cannot find a term in a text, so that the
// costly search runs only where it might match. It never says no where the
// search would say yes: wherever context could change the weights
// (contractions, reordered marks, shifted punctuation) it answers "maybe".
// Holds per-character weights of one collator; one thread at a time.
class CollationPrefilter {
public:
    // `collator` is at primary strength and outlives the filter.
    explicit CollationPrefilter(const icu::RuleBasedCollator& collator);

    // The term's non-zero primary weights, in order, from a full collation pass.
    std::vector<std::uint16_t> termWeights(const icu::UnicodeString& term);

    // False only when the UTF-8 `text` surely holds no run of weights equal
    // to `weights`.
    bool mayContain(std::string_view text, const std::vector<std::uint16_t>& weights);

private:
    static constexpr std::size_t kMaximumWeights = 4;  // more makes a character "maybe"

    struct Character {
        std::array<std::uint16_t, kMaximumWeights> weights{};
        std::uint8_t weightCount = 0;
        std::vector<UChar32> decomposition;  // canonical
        bool orderSafe = true;  // few weights, and no weighted mark that canonical reordering could move
        bool continuesContraction = false;   // its decomposition holds a non-initial contraction character
        bool known = false;
    };

    const Character& character(UChar32 c);
    std::vector<std::uint16_t> weightsOf(const icu::UnicodeString& text);

    const icu::RuleBasedCollator& collator_;
    std::unique_ptr<icu::CollationElementIterator> elements_;
    bool enabled_ = false;
    std::vector<Character> common_;  // the Latin blocks, looked up by index
    std::unordered_map<UChar32, Character> characters_;
    std::vector<std::uint16_t> textWeights_;  // scratch, reused between calls
    // For every character that can continue a contraction: the decomposed
    // characters of each contraction it appears in.
    std::unordered_map<UChar32, std::vector<std::vector<UChar32>>> contractions_;
};

}  // namespace tavrin
