/*
 * Builds a command's port detection window, possibly from a saved snapshot, and extends it as
 * endpoints are found. merged computes the new list, and record stores it and pushes the closing
 * time.
 */
#include "app/models/port_detection_window.h"

namespace tavrin {

PortDetectionWindow PortDetectionWindow::make(std::optional<std::uint64_t> logOffset,
                                              const std::optional<DetectedPortsSnapshot>& snapshot) {
    PortDetectionWindow window;
    // A snapshot without an offset does not clear the offset passed in.
    window.logOffset = snapshot && snapshot->logOffset() ? snapshot->logOffset() : logOffset;
    if (snapshot) window.endpoints = DetectedEndpoint::deduplicatedByPort(snapshot->endpoints());
    // Only found endpoints start the countdown. Endpoints exist only when a snapshot does, so the
    // snapshot is always present where it is read on the next line.
    if (!window.endpoints.empty()) {
        window.closesAt = Timestamp(snapshot->lastDetectedAt().secondsSinceReference() + kPortDetectionWindowSeconds);
    }
    return window;
}

std::vector<DetectedEndpoint> PortDetectionWindow::merged(const std::vector<DetectedEndpoint>& found) const {
    std::vector<DetectedEndpoint> all = endpoints;
    // The found endpoints follow the window's own before deduplication.
    all.insert(all.end(), found.begin(), found.end());
    return DetectedEndpoint::deduplicatedByPort(all);
}

void PortDetectionWindow::record(std::vector<DetectedEndpoint> merged, Timestamp now) {
    endpoints = std::move(merged);
    // Each record moves the close to 30 s after `now`, whether or not the merge added anything.
    closesAt = Timestamp(now.secondsSinceReference() + kPortDetectionWindowSeconds);
}

}  // namespace tavrin
