/*
 * Builds the port texts from an endpoint's scheme and port, always naming localhost, and picks how
 * a command's endpoints fit in the offered width.
 */
#include "app/viewmodels/port_display.h"

#include "core/text.h"

namespace tavrin {
namespace {

bool isWebScheme(const std::string& scheme) {
    std::string lowered;
    // The scheme is compared case-insensitively, so "HTTPS" is openable too.
    for (char c : scheme) lowered += asciiLower(c);
    return lowered == "http" || lowered == "https";
}

}  // namespace

std::string PortDisplay::address(const DetectedEndpoint& endpoint) {
    return endpoint.scheme + "://localhost:" + std::to_string(endpoint.port);
}

std::optional<std::string> PortDisplay::openableAddress(const DetectedEndpoint& endpoint) {
    if (!isWebScheme(endpoint.scheme)) return std::nullopt;
    return address(endpoint);
}

std::string PortDisplay::chipTitle(const DetectedEndpoint& endpoint) { return std::to_string(endpoint.port); }

std::string PortDisplay::accessibilityLabel(const DetectedEndpoint& endpoint) { return "Open " + address(endpoint); }

std::string PortDisplay::accessibilityHint(const DetectedEndpoint& endpoint) {
    return "Opens " + address(endpoint) + " in the default browser";
}

// The count is written as it is, so 3 gives "3 Ports"; compactPortsPresentation picks the menu
// only for two or more endpoints.
std::string PortDisplay::menuTitle(std::size_t count) { return std::to_string(count) + " Ports"; }

std::string PortDisplay::menuTooltip(const std::vector<DetectedEndpoint>& endpoints) {
    std::string tooltip;
    for (std::size_t i = 0; i < endpoints.size(); ++i) {
        if (i > 0) tooltip += '\n';
        tooltip += address(endpoints[i]);
    }
    return tooltip;
}

CompactPortsPresentation compactPortsPresentation(std::size_t count, int rowNaturalWidth, int offeredWidth) {
    if (count == 0) return CompactPortsPresentation::nothing;
    if (count == 1) return CompactPortsPresentation::chip;
    // Example: a natural width of 180 against 160 offered gives the menu, while equal widths keep
    // the row.
    return rowNaturalWidth <= offeredWidth ? CompactPortsPresentation::row : CompactPortsPresentation::menu;
}

}  // namespace tavrin
