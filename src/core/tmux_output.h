#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// The lines of a tmux or ps listing: cut at every line break (LF, VT, FF, CR,
// CR LF as one, NEL, LS, PS); empty lines are dropped, the rest kept untrimmed.
std::vector<std::string> listingLines(std::string_view text);

// The same lines, handed out in order as views into `text` without copying.
void forEachListingLine(std::string_view text, const std::function<void(std::string_view)>& visit);

// Splits at TAB into at most `maximumFields` fields (empty fields kept; the
// last field keeps any further TABs).
std::vector<std::string_view> tabFields(std::string_view line, std::size_t maximumFields);

}  // namespace tavrin
