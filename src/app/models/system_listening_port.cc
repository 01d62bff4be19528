#include "app/models/system_listening_port.h"

#include <array>
#include <cmath>
#include <limits>

#include "core/search_engines.h"
#include "core/search_text_matcher.h"

namespace tavrin {

std::string SystemListeningPort::id() const { return std::to_string(processID) + ":" + std::to_string(port); }

std::string SystemListeningPort::runningTimeDescription() const {
    if (!runningDuration) return "\xE2\x80\x94";  // an em dash
    const double truncated = std::trunc(*runningDuration);
    // Durations come from ps; anything absurd is clamped rather than overflowed.
    const std::int64_t t = !(truncated >= 1) ? 0
                           : truncated >= 9.0e18 ? std::int64_t{9000000000000000000}
                                                 : static_cast<std::int64_t>(truncated);
    if (t >= 86400) return std::to_string(t / 86400) + "d " + std::to_string(t % 86400 / 3600) + "h";
    if (t >= 3600) return std::to_string(t / 3600) + "h " + std::to_string(t % 3600 / 60) + "m";
    if (t >= 60) return std::to_string(t / 60) + "m " + std::to_string(t % 60) + "s";
    return std::to_string(t) + "s";
}

double SystemListeningPort::runningDurationSortValue() const {
    return runningDuration.value_or(std::numeric_limits<double>::lowest());
}

bool SystemListeningPort::matchesSearch(std::string_view query) const {
    const std::vector<std::string_view> terms = SearchTextMatcher::searchTerms(query);
    if (terms.empty()) return true;
    const std::string portText = std::to_string(port);
    const std::string processText = std::to_string(processID);
    const std::array<std::string_view, 5> fields{portText, processText, address, processName, executablePath};
    const std::string localeSetting = collationLocaleSetting();
    for (std::string_view piece : terms) {
        const SearchTerm term(piece, localeSetting);
        bool matched = false;
        for (std::string_view field : fields) {
            if (term.matches(field)) {
                matched = true;
                break;
            }
        }
        if (!matched) return false;
    }
    return true;
}

}  // namespace tavrin
