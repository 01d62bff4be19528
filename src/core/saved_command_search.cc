#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <unicode/uchar.h>

#include "core/saved_command.h"
#include "core/search_engines.h"
#include "core/search_text_matcher.h"
#include "core/text.h"

namespace tavrin {
namespace {

// Terms at every White_Space character, empty pieces dropped.
std::vector<std::string_view> searchTerms(std::string_view query) {
    std::vector<std::string_view> terms;
    std::size_t begin = 0;
    std::size_t offset = 0;
    while (offset < query.size()) {
        std::size_t start = offset;
        char32_t c = nextCodePoint(query, offset);
        if (!u_isUWhiteSpace(static_cast<UChar32>(c))) continue;
        if (start > begin) terms.push_back(query.substr(begin, start - begin));
        begin = offset;
    }
    if (query.size() > begin) terms.push_back(query.substr(begin));
    return terms;
}

// The last component of a file path, trailing slashes ignored ("/a/web/" gives
// "web"; the root stays "/").
std::string_view lastPathComponent(std::string_view path) {
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] == '/') --end;
    if (end == 0) return path.empty() ? path : path.substr(0, 1);
    std::size_t slash = path.rfind('/', end - 1);
    std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
    return path.substr(begin, end - begin);
}

}  // namespace

bool SavedCommand::matchesSearch(const std::string& query, const std::vector<std::string>& additionalValues) const {
    const std::vector<std::string_view> pieces = searchTerms(query);
    if (pieces.empty()) return true;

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

    const std::string localeSetting = collationLocaleSetting();
    for (std::string_view piece : pieces) {
        const SearchTerm term(piece, localeSetting);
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
