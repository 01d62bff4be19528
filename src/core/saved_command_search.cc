#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/saved_command.h"
#include "core/search_text_matcher.h"
#include "core/standardized_path.h"

namespace tavrin {

bool SavedCommand::matchesSearch(const std::string& query, const std::vector<std::string>& additionalValues) const {
    return matchesSearch(SearchQuery(query), additionalValues);
}

bool SavedCommand::matchesSearch(const SearchQuery& query, const std::vector<std::string>& additionalValues) const {
    if (!query.hasTerms()) return true;

    std::vector<std::string_view> values{alias ? std::string_view(*alias) : std::string_view(), displayTitle(),
                                         lastPathComponent(workingDirectory), workingDirectory};
    values.insert(values.end(), additionalValues.begin(), additionalValues.end());
    // Each value is folded once per call, when a term first needs it.
    std::vector<std::optional<std::string>> normalizedValues(values.size());

    // A value equal to an earlier one (the title is usually the alias or the
    // folder) gives the same answer, and the empty text matches no term: both
    // are skipped without changing the result.
    std::vector<bool> worthTrying(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        worthTrying[i] = !values[i].empty() && std::find(values.begin(), values.begin() + i, values[i]) == values.begin() + i;
    }

    for (const SearchTerm& term : query.terms()) {
        bool matched = false;
        for (std::size_t i = 0; i < values.size() && !matched; ++i) {
            if (!worthTrying[i]) continue;
            if (!normalizedValues[i]) normalizedValues[i] = SearchTextMatcher::normalized(values[i]);
            matched = term.matches(values[i], *normalizedValues[i]);
        }
        if (!matched) return false;
    }
    return true;
}

}  // namespace tavrin
