#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrin {

// The update feed: one JSON object naming the newest version,
//   {"version": "2.0.1", "url": "https://…/tavrin-2.0.1.tar.gz",
//    "length": 12345678, "signature": "<Base64 Ed25519 signature>"}
// where the signature covers signedUpdateMessage(version, archive).
struct UpdateFeed {
    std::string version;  // dotted decimal numbers
    std::string archiveURL;
    std::uint64_t length = 0;
    std::string signature;  // raw bytes

    // Throws SoftwareUpdateError for anything else, a URL that is not https
    // among it.
    static UpdateFeed parse(std::string_view text);
};

// Whether `candidate` is a later version than `current`, comparing numbers
// from the left with missing ones as 0 ("2.0" equals "2"). Throws
// SoftwareUpdateError when one is not dotted decimal numbers.
bool isNewerVersion(std::string_view candidate, std::string_view current);

// The bytes an update's signature covers: its version and its archive's
// SHA-256, so that an old signed archive cannot be offered as a new one.
std::string signedUpdateMessage(std::string_view version, std::string_view archive);

// Whether `signature` is a valid Ed25519 signature of `message` by the raw
// 32-byte `publicKey`.
bool verifyUpdateSignature(std::string_view publicKey, std::string_view message, std::string_view signature);

}  // namespace tavrin
