// The addresses, texts and layout rule behind a command's port chips.
#include <gtest/gtest.h>

#include "app/viewmodels/port_display.h"

namespace tavrin {
namespace {

// Every text names localhost, and the chip title carries only the port number, even at 65535, the
// highest TCP port. The second case shows that `make` with an empty scheme gives an http address.
TEST(PortDisplay, AddressesAlwaysNameLocalhost) {
    EXPECT_EQ(PortDisplay::address(DetectedEndpoint::make("https", 8443)), "https://localhost:8443");
    EXPECT_EQ(PortDisplay::address(DetectedEndpoint::make("", 3000)), "http://localhost:3000");
    EXPECT_EQ(PortDisplay::chipTitle(DetectedEndpoint::make("https", 65535)), "65535");
    EXPECT_EQ(PortDisplay::accessibilityLabel(DetectedEndpoint::make("http", 80)), "Open http://localhost:80");
    EXPECT_EQ(PortDisplay::accessibilityHint(DetectedEndpoint::make("http", 80)),
              "Opens http://localhost:80 in the default browser");
}

// Only http and https give an address. The scheme is matched without regard to case, and the
// address keeps the scheme as stored. Surrounding spaces are not trimmed, so "http " is refused
// like ftp, file or javascript. Brace construction skips `make`, so raw schemes reach
// `openableAddress` unchanged.
TEST(PortDisplay, OnlyWebAddressesOpen) {
    const std::vector<std::pair<DetectedEndpoint, std::optional<std::string>>> cases{
        {DetectedEndpoint::make("http", 3000), "http://localhost:3000"},
        {DetectedEndpoint::make("https", 8443), "https://localhost:8443"},
        {DetectedEndpoint{"HTTPS", 8443}, "HTTPS://localhost:8443"},  // as a snapshot file may store it
        {DetectedEndpoint::make("ftp", 21), std::nullopt},
        {DetectedEndpoint{"file", 1}, std::nullopt},
        {DetectedEndpoint{"javascript", 1}, std::nullopt},
        {DetectedEndpoint{"http ", 1}, std::nullopt},
        {DetectedEndpoint{"", 1}, std::nullopt},
    };
    // Streaming the scheme identifies which case failed.
    for (const auto& [endpoint, expected] : cases) EXPECT_EQ(PortDisplay::openableAddress(endpoint), expected) << endpoint.scheme;
}

// `menuTitle` puts the count in front of "Ports". The tooltip joins the addresses with a newline,
// with none after the last one, and an empty list gives an empty tooltip.
TEST(PortDisplay, MenuTitleAndTooltip) {
    EXPECT_EQ(PortDisplay::menuTitle(2), "2 Ports");
    EXPECT_EQ(PortDisplay::menuTitle(12), "12 Ports");
    EXPECT_EQ(PortDisplay::menuTooltip({DetectedEndpoint::make("http", 3000), DetectedEndpoint::make("http", 5173)}),
              "http://localhost:3000\nhttp://localhost:5173");
    EXPECT_EQ(PortDisplay::menuTooltip({}), "");
}

// The rule gives nothing for zero ports and a chip for one port, whatever the room. From two ports
// up it gives the row when the offered width is at least the row's width, and the menu otherwise:
// 90 offered for a 90-wide row fits, 89 falls back to the menu.
TEST(CompactPortsPresentation, ByCountAndRoom) {
    struct Case {
        std::size_t count;
        int rowWidth;
        int offered;
        CompactPortsPresentation expected;
    };
    const std::vector<Case> cases{
        {0, 0, 500, CompactPortsPresentation::nothing},
        {1, 80, 10, CompactPortsPresentation::chip},  // a single chip never becomes the menu
        {2, 90, 90, CompactPortsPresentation::row},
        {2, 90, 89, CompactPortsPresentation::menu},
        {5, 300, 0, CompactPortsPresentation::menu},
    };
    for (const auto& [count, rowWidth, offered, expected] : cases) {
        // Streaming count, row width and offered width identifies the failing case.
        EXPECT_EQ(compactPortsPresentation(count, rowWidth, offered), expected) << count << " " << rowWidth << " " << offered;
    }
}

}  // namespace
}  // namespace tavrin
