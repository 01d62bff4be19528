#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/detected_endpoint.h"

namespace tavrin {

// The texts and rules behind the port chips and the ports menu of a command.
class PortDisplay {
public:
    PortDisplay() = delete;

    // "<scheme>://localhost:<port>", whatever interface the server listens on.
    static std::string address(const DetectedEndpoint& endpoint);

    // The address when a click may open it: web addresses only (http, https).
    // Other schemes, which a snapshot file may name, open nothing; copying
    // them is still allowed.
    static std::optional<std::string> openableAddress(const DetectedEndpoint& endpoint);

    // The chip's text: the port alone, plain decimal.
    static std::string chipTitle(const DetectedEndpoint& endpoint);

    static std::string accessibilityLabel(const DetectedEndpoint& endpoint);  // "Open <address>"
    static std::string accessibilityHint(const DetectedEndpoint& endpoint);   // "Opens <address> in the default browser"

    // "<n> Ports"
    static std::string menuTitle(std::size_t count);
    // Every address in order, one per line, no trailing line feed.
    static std::string menuTooltip(const std::vector<DetectedEndpoint>& endpoints);
};

// How a command's endpoints are shown in the width its container offers.
enum class CompactPortsPresentation { nothing, chip, row, menu };

// No endpoint: nothing. One: its chip, however narrow. More: the row of chips
// when its natural width fits the offered width, else the ports menu.
CompactPortsPresentation compactPortsPresentation(std::size_t count, int rowNaturalWidth, int offeredWidth);

}  // namespace tavrin
