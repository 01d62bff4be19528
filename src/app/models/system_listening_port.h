#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search_text_matcher.h"

namespace tavrin {

// One listening TCP socket of the machine as one scan saw it: one record per
// process and port.
struct SystemListeningPort {
    std::int32_t processID = 0;
    std::int64_t port = 0;  // 1...65535
    std::string address;    // as lsof printed it before the port ("*", an IPv4 address, "[::1]")
    std::string processName;
    std::string executablePath;
    std::optional<double> runningDuration;  // seconds since the process started

    // "<pid>:<port>": what tables select by and what a kill re-checks.
    std::string id() const;

    // "—" without a duration, else the two largest units: "59s", "59m 59s",
    // "23h 59m", "1d 0h".
    std::string runningTimeDescription() const;

    // The duration, or the lowest finite double, so unknown durations sort first.
    double runningDurationSortValue() const;

    // True when every whitespace-separated term of the query matches one of the
    // port, the pid, the address, the name or the path on its own; a blank
    // query matches every record.
    bool matchesSearch(std::string_view query) const;

    friend bool operator==(const SystemListeningPort&, const SystemListeningPort&) = default;
};

// A search query prepared once, for testing many records as matchesSearch
// does (a table filters every row on each keystroke).
class SystemPortSearch {
public:
    explicit SystemPortSearch(std::string_view query);

    bool isBlank() const { return terms_.empty(); }
    bool matches(const SystemListeningPort& port) const;

private:
    std::vector<SearchTerm> terms_;
};

}  // namespace tavrin
