/*
 * Wraps libcurl's URL handle API to resolve, build and check web addresses. Each function makes
 * its own handle, owned by a unique_ptr whose deleter calls curl_url_cleanup. Parts are read back
 * through part, which copies libcurl's string and frees it. Any libcurl error becomes an empty
 * optional or false.
 */
#include "app/utilities/web_url.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <memory>
#include <netinet/in.h>

#include "core/text.h"

namespace tavrin {
namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

// Nothing when libcurl reports an error or returns no text, as for a URL asked for a zone ID it
// lacks; isLoopbackWebAddress relies on that absence.
std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned int flags = 0) {
    char* text = nullptr;
    if (curl_url_get(handle, which, &text, flags) != CURLUE_OK || !text) return std::nullopt;
    std::string result(text);
    curl_free(text);
    return result;
}

// Compares after asciiLower, so "LocalHost" equals "localhost".
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> WebUrl::resolve(std::string_view base, std::string_view reference) {
    UrlHandle handle(curl_url());
    if (!handle) return std::nullopt;
    std::string baseText(base), referenceText(reference);
    // CURLU_NON_SUPPORT_SCHEME lets a URL with a scheme libcurl cannot fetch still parse.
    if (curl_url_set(handle.get(), CURLUPART_URL, baseText.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    // Set on a handle that holds a URL, the text is resolved against it.
    if (curl_url_set(handle.get(), CURLUPART_URL, referenceText.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    return part(handle.get(), CURLUPART_URL);
}

std::optional<std::string> WebUrl::build(const std::string& scheme, const std::string& host, std::int64_t port,
                                         const std::string& path) {
    UrlHandle handle(curl_url());
    if (!handle || port < 1 || port > 65535) return std::nullopt;
    // Any colon marks an IPv6 literal, so "::1" is set as "[::1]".
    std::string hostText = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    std::string portText = std::to_string(port);
    if (curl_url_set(handle.get(), CURLUPART_SCHEME, scheme.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_HOST, hostText.c_str(), 0) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_PORT, portText.c_str(), 0) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    return part(handle.get(), CURLUPART_URL);
}

bool WebUrl::isLoopbackWebAddress(std::string_view url) {
    UrlHandle handle(curl_url());
    std::string text(url);
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return false;
    auto scheme = part(handle.get(), CURLUPART_SCHEME);
    if (!scheme || (*scheme != "http" && *scheme != "https")) return false;
    if (part(handle.get(), CURLUPART_ZONEID)) return false;
    auto host = part(handle.get(), CURLUPART_HOST);
    if (!host) return false;
    return equalsIgnoringAsciiCase(*host, "localhost") || isLoopbackAddressLiteral(*host);
}

bool WebUrl::isLoopbackAddressLiteral(std::string_view host) {
    // Bracketed text is only tried as IPv6; bare text is tried as IPv4, then as IPv6.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        std::string inner(host.substr(1, host.size() - 2));
        in6_addr address{};
        return ::inet_pton(AF_INET6, inner.c_str(), &address) == 1 && IN6_IS_ADDR_LOOPBACK(&address);
    }
    std::string text(host);
    in_addr v4{};
    if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return ::inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace tavrin
