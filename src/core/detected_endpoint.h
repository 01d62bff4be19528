#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/json_writer.h"

namespace tavrin {

// A local network endpoint a command announced.
struct DetectedEndpoint {
    std::string scheme;
    std::int64_t port = 0;

    // Trims and lower-cases the scheme; an empty one becomes "http".
    static DetectedEndpoint make(const std::string& scheme, std::int64_t port);

    // Ports outside 1...65535 dropped, one endpoint per port (the later wins),
    // ascending by port.
    static std::vector<DetectedEndpoint> deduplicatedByPort(const std::vector<DetectedEndpoint>& endpoints);

    Json toJson() const;
    static DetectedEndpoint fromJson(const Json& json);  // as stored, not normalized

    friend bool operator==(const DetectedEndpoint&, const DetectedEndpoint&) = default;
    // By port, then by scheme (canonically normalized scalar order).
    friend bool operator<(const DetectedEndpoint& a, const DetectedEndpoint& b);
    friend bool operator>(const DetectedEndpoint& a, const DetectedEndpoint& b) { return b < a; }
    friend bool operator<=(const DetectedEndpoint& a, const DetectedEndpoint& b) { return !(b < a); }
    friend bool operator>=(const DetectedEndpoint& a, const DetectedEndpoint& b) { return !(a < b); }
};

}  // namespace tavrin
