#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// The one comparison behind every search box: forgives case, accents,
// punctuation and gaps, and scores a term against a text:
// 3 equal, 2 contains, 1 in-order subsequence, 0 no match.
class SearchTextMatcher {
public:
    SearchTextMatcher() = delete;

    // Case and diacritics folded; only letters, marks and numbers kept.
    // "Café-API 2" gives "cafeapi2".
    static std::string normalized(std::string_view text);

    // Whether the needle's characters (grapheme clusters, compared by canonical
    // equivalence) occur in order, gaps allowed, in the haystack.
    static bool isSubsequence(std::string_view needle, std::string_view haystack);

    static int matchScore(std::string_view text, std::string_view term);

    // A blank term matches everything.
    static bool matches(std::string_view text, std::string_view term);

    // The terms of a search query: cut at every White_Space character, empty
    // pieces dropped.
    static std::vector<std::string_view> searchTerms(std::string_view query);

    // Whether the text holds the term, compared in the collation locale with
    // case ignored and accents significant; an empty term is never held.
    static bool localizedCaseInsensitiveContains(std::string_view text, std::string_view term);
};

// A term trimmed and normalized once, with the locale read once, to be
// matched against many texts (a search runs over every command on each
// keystroke).
class SearchTerm {
public:
    explicit SearchTerm(std::string_view term);
    // With the collation locale setting already read (collationLocaleSetting()).
    SearchTerm(std::string_view term, std::string localeSetting);

    bool isBlank() const { return trimmed_.empty(); }
    // The best score a text can get: 2 for a term without letters, marks or
    // digits (only containment counts), else 3.
    int highestScore() const { return normalized_.empty() ? 2 : 3; }
    int score(std::string_view text) const;
    bool matches(std::string_view text) const;
    // The same, with the text already normalized by the caller.
    int score(std::string_view text, std::string_view normalizedText) const;
    bool matches(std::string_view text, std::string_view normalizedText) const;

private:
    int evaluate(std::string_view text, std::string_view normalizedText, bool anyMatch) const;
    const std::u16string& utf16() const;  // for the collator, made when first needed

    std::string trimmed_;
    std::string normalized_;
    bool ascii_ = true;
    std::string localeSetting_;  // read once per term, not once per text
    mutable std::optional<std::u16string> utf16_;
};

// A query cut into its terms (searchTerms), each trimmed and normalized once and the
// locale read once, for one search over a whole list. Like SearchTerm, for one
// thread at a time.
class SearchQuery {
public:
    explicit SearchQuery(std::string_view query);
    SearchQuery(std::string_view query, const std::string& localeSetting);

    bool hasTerms() const { return !terms_.empty(); }
    const std::vector<SearchTerm>& terms() const { return terms_; }

private:
    std::vector<SearchTerm> terms_;
};

}  // namespace tavrin
