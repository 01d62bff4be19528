/*
 * Holds a command's endpoints, their last detection time and an optional log offset. Because the
 * constructor normalizes the endpoint list, equality compares de-duplicated, ordered content.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/detected_endpoint.h"
#include "core/json_writer.h"
#include "core/timestamp.h"

namespace tavrin {

// A command's detected endpoints as stored in "Ports". The endpoints are always
// de-duplicated by port and ascending.
class DetectedPortsSnapshot {
public:
    // Keeps the last endpoint given for each port and drops ports outside 1...65535.
    DetectedPortsSnapshot(const std::vector<DetectedEndpoint>& endpoints, Timestamp lastDetectedAt,
                          std::optional<std::uint64_t> logOffset);
    static DetectedPortsSnapshot fromPorts(const std::vector<std::int64_t>& ports, Timestamp lastDetectedAt,
                                           std::optional<std::uint64_t> logOffset);

    const std::vector<DetectedEndpoint>& endpoints() const { return endpoints_; }
    Timestamp lastDetectedAt() const { return lastDetectedAt_; }
    std::optional<std::uint64_t> logOffset() const { return logOffset_; }
    // Derived from endpoints() on each call; it is not stored.
    std::vector<std::int64_t> ports() const;

    Json toJson() const;
    static DetectedPortsSnapshot fromJson(const Json& json);  // throws JsonDecodingError

    friend bool operator==(const DetectedPortsSnapshot&, const DetectedPortsSnapshot&) = default;

private:
    std::vector<DetectedEndpoint> endpoints_;
    Timestamp lastDetectedAt_;
    std::optional<std::uint64_t> logOffset_;
};

}  // namespace tavrin
