#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/detected_endpoint.h"
#include "core/detected_ports_snapshot.h"
#include "core/timestamp.h"

namespace tavrin {

// How long after the last newly found endpoint a command's output is still
// searched for announced ports.
inline constexpr double kPortDetectionWindowSeconds = 30;

// The span within which a running command's output is searched for announced
// ports: open until its first endpoint is found, then until 30 s after the
// last new one. One per running command.
struct PortDetectionWindow {
    // Every endpoint found in this window, one per port, ascending.
    std::vector<DetectedEndpoint> endpoints;
    // When detection stops; none while nothing has been found.
    std::optional<Timestamp> closesAt;
    // Where this run's output begins in the command's log; none means its
    // pane is searched instead.
    std::optional<std::uint64_t> logOffset;

    // The snapshot's offset when it has one, else `logOffset`; the snapshot's
    // endpoints, open until 30 s after its detection time when there are any.
    static PortDetectionWindow make(std::optional<std::uint64_t> logOffset,
                                    const std::optional<DetectedPortsSnapshot>& snapshot);

    bool isClosed(Timestamp now) const { return closesAt && now >= *closesAt; }

    // The window's endpoints with `found` added: one per port, the found one
    // winning, so nothing found earlier is dropped and a changed scheme replaces
    // the old one.
    std::vector<DetectedEndpoint> merged(const std::vector<DetectedEndpoint>& found) const;

    // Takes `merged` as found at `now`: open for 30 s more.
    void record(std::vector<DetectedEndpoint> merged, Timestamp now);

    friend bool operator==(const PortDetectionWindow&, const PortDetectionWindow&) = default;
};

}  // namespace tavrin
