/*
 * Formats a listening port's identity and running time for display, and matches it against a
 * search query whose terms must each appear in one of its fields.
 */
#include "app/models/system_listening_port.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "core/search_engines.h"
#include "core/search_text_matcher.h"

namespace tavrin {

// Process and port joined by a colon, e.g. "412:8080".
std::string SystemListeningPort::id() const { return std::to_string(processID) + ":" + std::to_string(port); }

std::string SystemListeningPort::runningTimeDescription() const {
    if (!runningDuration) return "\xE2\x80\x94";  // an em dash
    const double truncated = std::trunc(*runningDuration);
    // Durations come from ps; anything absurd is clamped rather than overflowed.
    const std::int64_t t = !(truncated >= 1) ? 0
                           : truncated >= 9.0e18 ? std::int64_t{9000000000000000000}
                                                 : static_cast<std::int64_t>(truncated);
    // Shows only the two largest units, e.g. 3725 seconds gives "1h 2m" and 90061 gives "1d 1h".
    if (t >= 86400) return std::to_string(t / 86400) + "d " + std::to_string(t % 86400 / 3600) + "h";
    if (t >= 3600) return std::to_string(t / 3600) + "h " + std::to_string(t % 3600 / 60) + "m";
    if (t >= 60) return std::to_string(t / 60) + "m " + std::to_string(t % 60) + "s";
    return std::to_string(t) + "s";
}

double SystemListeningPort::runningDurationSortValue() const {
    // A port with no known duration sorts below every known one.
    return runningDuration.value_or(std::numeric_limits<double>::lowest());
}

bool SystemListeningPort::matchesSearch(std::string_view query) const { return SystemPortSearch(query).matches(*this); }

SystemPortSearch::SystemPortSearch(std::string_view query) {
    // The locale setting is read once and shared by every term.
    const std::string localeSetting = collationLocaleSetting();
    for (std::string_view piece : SearchTextMatcher::searchTerms(query)) terms_.emplace_back(piece, localeSetting);
}

bool SystemPortSearch::matches(const SystemListeningPort& port) const {
    // A query with no terms matches every port.
    if (terms_.empty()) return true;
    const std::string portText = std::to_string(port.port);
    const std::string processText = std::to_string(port.processID);
    const std::array<std::string_view, 5> fields{portText, processText, port.address, port.processName,
                                                 port.executablePath};
    // Each field is tested on its own, never joined with another.
    return std::all_of(terms_.begin(), terms_.end(), [&](const SearchTerm& term) {
        // A term matches when any single field contains it, and every term must match.
        return std::any_of(fields.begin(), fields.end(), [&](std::string_view field) { return term.matches(field); });
    });
}

}  // namespace tavrin
