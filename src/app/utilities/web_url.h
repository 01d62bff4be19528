#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// Absolute web addresses, parsed, built and resolved by libcurl's URL parser so
// that what is checked here is exactly what a request will use.
class WebUrl {
public:
    // `reference` (absolute, or relative to `base`) as an absolute URL; nothing
    // when either does not form a URL.
    static std::optional<std::string> resolve(std::string_view base, std::string_view reference);

    // scheme://host:port/path; an IPv6 host is written in brackets.
    static std::optional<std::string> build(const std::string& scheme, const std::string& host, std::int64_t port,
                                            const std::string& path);

    // True for an http or https URL whose host is localhost, an address in
    // 127.0.0.0/8 or ::1: the only places the favicon requests may go.
    static bool isLoopbackWebAddress(std::string_view url);

    // True for an IPv4 address in 127.0.0.0/8 or the IPv6 loopback address, in
    // their textual forms ("[::1]" or "::1").
    static bool isLoopbackAddressLiteral(std::string_view host);
};

}  // namespace tavrin
