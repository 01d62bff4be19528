/*
 * Builds snapshots whose endpoints always pass through deduplicatedByPort in the constructor. So
 * fromPorts, fromJson and direct construction all yield one endpoint per valid port, in ascending
 * order. toJson writes the endpoints together with a port list derived from them. fromJson prefers
 * "endpoints", falls back to "ports" read as http endpoints, and otherwise uses an empty list.
 */
#include "core/detected_ports_snapshot.h"

#include "core/json_decoding.h"

namespace tavrin {
namespace {

std::vector<DetectedEndpoint> httpEndpoints(const std::vector<std::int64_t>& ports) {
    std::vector<DetectedEndpoint> endpoints;
    endpoints.reserve(ports.size());
    // A bare port number becomes an endpoint with scheme "http".
    for (auto port : ports) endpoints.push_back(DetectedEndpoint::make("http", port));
    return endpoints;
}

}  // namespace

DetectedPortsSnapshot::DetectedPortsSnapshot(const std::vector<DetectedEndpoint>& endpoints, Timestamp lastDetectedAt,
                                             std::optional<std::uint64_t> logOffset)
    : endpoints_(DetectedEndpoint::deduplicatedByPort(endpoints)), lastDetectedAt_(lastDetectedAt), logOffset_(logOffset) {}

DetectedPortsSnapshot DetectedPortsSnapshot::fromPorts(const std::vector<std::int64_t>& ports, Timestamp lastDetectedAt,
                                                       std::optional<std::uint64_t> logOffset) {
    return DetectedPortsSnapshot(httpEndpoints(ports), lastDetectedAt, logOffset);
}

std::vector<std::int64_t> DetectedPortsSnapshot::ports() const {
    std::vector<std::int64_t> ports;
    for (const auto& endpoint : endpoints_) {
        // endpoints_ is ascending by port, so comparing with the last pushed port is enough to
        // skip repeats.
        if (ports.empty() || ports.back() != endpoint.port) ports.push_back(endpoint.port);
    }
    return ports;
}

Json DetectedPortsSnapshot::toJson() const {
    Json endpoints = Json::array();
    for (const auto& endpoint : endpoints_) endpoints.push_back(endpoint.toJson());
    // "ports" is written as well, but the reader uses it only when "endpoints" is missing or null.
    Json json = {{"endpoints", std::move(endpoints)},
                 {"ports", ports()},
                 {"lastDetectedAt", lastDetectedAt_.secondsSinceReference()}};
    // Without a log offset the key is left out, and reading it back gives absent.
    if (logOffset_) json["logOffset"] = *logOffset_;
    return json;
}

DetectedPortsSnapshot DetectedPortsSnapshot::fromJson(const Json& json) {
    requireObject(json, "a port snapshot");
    std::vector<DetectedEndpoint> endpoints;
    // A null "endpoints" counts as missing, so "ports" is tried next.
    if (auto it = json.find("endpoints"); it != json.end() && !it->is_null()) {
        if (!it->is_array()) throw JsonDecodingError("The data couldn\xE2\x80\x99t be read because \xE2\x80\x9C" "endpoints\xE2\x80\x9D is not a list.");
        for (const auto& element : *it) endpoints.push_back(DetectedEndpoint::fromJson(element));
    } else if (auto ports = json.find("ports"); ports != json.end() && !ports->is_null()) {
        if (!ports->is_array()) throw JsonDecodingError("The data couldn\xE2\x80\x99t be read because \xE2\x80\x9Cports\xE2\x80\x9D is not a list.");
        std::vector<std::int64_t> numbers;
        for (const auto& element : *ports) numbers.push_back(decodeInt64(element, "ports"));
        endpoints = httpEndpoints(numbers);
    }
    // Endpoints read from JSON keep their stored scheme; the constructor still drops ports outside
    // 1...65535 and repeated ports. A missing "lastDetectedAt" throws, while "logOffset" may be
    // absent.
    return DetectedPortsSnapshot(endpoints, requireTimestamp(json, "lastDetectedAt"), optionalUInt64(json, "logOffset"));
}

}  // namespace tavrin
