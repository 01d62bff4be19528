/*
 * Normalizes and orders announced endpoints. make trims the scheme and lower-cases it with the
 * root locale. The ordering compares ports first, then NFC-normalized schemes. Deduplication keeps
 * the last endpoint for each valid port in a map keyed by port. JSON conversion stores the scheme
 * and port exactly as given.
 */
#include "core/detected_endpoint.h"

#include <algorithm>
#include <map>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "core/json_decoding.h"
#include "core/text.h"

namespace tavrin {
namespace {

std::string lowercased(const std::string& text) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toLower(icu::Locale::getRoot()).toUTF8String(out);
    return out;
}

std::string canonical(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // If ICU cannot supply the normalizer, the scheme is compared as it stands.
    if (U_FAILURE(status)) return text;
    icu::UnicodeString normalized = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status)) return text;
    std::string out;
    normalized.toUTF8String(out);
    return out;
}

}  // namespace

DetectedEndpoint DetectedEndpoint::make(const std::string& scheme, std::int64_t port) {
    std::string normalized = lowercased(trimmed(scheme));
    return DetectedEndpoint{normalized.empty() ? "http" : normalized, port};
}

bool operator<(const DetectedEndpoint& a, const DetectedEndpoint& b) {
    if (a.port != b.port) return a.port < b.port;
    // Identical bytes skip normalization. Schemes that differ only in composed versus decomposed
    // form compare as neither less nor greater.
    if (a.scheme == b.scheme) return false;
    // UTF-8 byte order is scalar order.
    return canonical(a.scheme) < canonical(b.scheme);
}

std::vector<DetectedEndpoint> DetectedEndpoint::deduplicatedByPort(const std::vector<DetectedEndpoint>& endpoints) {
    std::map<std::int64_t, DetectedEndpoint> byPort;
    for (const auto& endpoint : endpoints) {
        // For example, ports 0 and 70000 are dropped.
        if (endpoint.port < 1 || endpoint.port > 65535) continue;
        // insert_or_assign lets the later entry replace the earlier one: [http:80, https:80]
        // yields https:80. Iterating the map then gives ascending ports.
        byPort.insert_or_assign(endpoint.port, endpoint);
    }
    std::vector<DetectedEndpoint> result;
    result.reserve(byPort.size());
    for (auto& [port, endpoint] : byPort) result.push_back(std::move(endpoint));
    return result;
}

Json DetectedEndpoint::toJson() const { return {{"scheme", scheme}, {"port", port}}; }

DetectedEndpoint DetectedEndpoint::fromJson(const Json& json) {
    requireObject(json, "an endpoint");
    return DetectedEndpoint{requireString(json, "scheme"), decodeInt64(requireMember(json, "port"), "port")};
}

}  // namespace tavrin
