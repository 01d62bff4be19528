/*
 * Parses and checks the JSON update feed, compares dotted versions and verifies Ed25519 signatures
 * with OpenSSL. A feed is accepted only with a dotted decimal version, an https URL, an unsigned
 * length and a signature that decodes from Base64 to 64 bytes. signedUpdateMessage builds the text
 * a signature must cover, tying the version to the archive's SHA-256. verifyUpdateSignature checks
 * a signature over that text against the raw public key.
 */
#include "app/services/update_feed.h"

#include <vector>

#include <glibmm/base64.h>
#include <glibmm/checksum.h>
#include <openssl/evp.h>

#include "app/services/software_update_error.h"
#include "core/json_decoding.h"

namespace tavrin {
namespace {

// Splits the text at each dot and reads every part as a decimal number. A part that is empty or
// longer than 9 digits throws, which keeps each value under a billion. "2.0.1" gives 2, 0, 1,
// while "2..1", "2." and "" all throw.
std::vector<std::uint64_t> versionNumbers(std::string_view version) {
    std::vector<std::uint64_t> numbers;
    std::size_t start = 0;
    while (true) {
        auto end = version.find('.', start);
        auto part = version.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty() || part.size() > 9) throw SoftwareUpdateError("Not a version: " + std::string(version));
        std::uint64_t number = 0;
        for (char c : part) {
            if (c < '0' || c > '9') throw SoftwareUpdateError("Not a version: " + std::string(version));
            number = number * 10 + static_cast<std::uint64_t>(c - '0');
        }
        numbers.push_back(number);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return numbers;
}

}  // namespace

UpdateFeed UpdateFeed::parse(std::string_view text) {
    Json object;
    try {
        object = parseJson(std::string(text));
    } catch (const std::exception&) {
        throw SoftwareUpdateError("The update feed is not JSON.");
    }
    if (!object.is_object()) throw SoftwareUpdateError("The update feed is not a JSON object.");
    auto text_ = [&](const char* key) {
        auto member = object.find(key);
        if (member == object.end() || !member->is_string()) {
            throw SoftwareUpdateError(std::string("The update feed has no text \"") + key + "\".");
        }
        return member->get<std::string>();
    };
    UpdateFeed feed;
    feed.version = text_("version");
    // Called only for its check: a version that is not dotted decimal throws here.
    versionNumbers(feed.version);
    feed.archiveURL = text_("url");
    if (!feed.archiveURL.starts_with("https://")) throw SoftwareUpdateError("The update archive is not on https.");
    auto length = object.find("length");
    if (length == object.end() || !length->is_number_unsigned()) {
        throw SoftwareUpdateError("The update feed has no archive length.");
    }
    feed.length = length->get<std::uint64_t>();
    auto signature = text_("signature");
    feed.signature = Glib::Base64::decode(signature);
    // Ed25519 signatures are 64 bytes, so any other decoded size is refused before verification.
    if (feed.signature.size() != 64) throw SoftwareUpdateError("The update signature is malformed.");
    return feed;
}

bool isNewerVersion(std::string_view candidate, std::string_view current) {
    auto a = versionNumbers(candidate);
    auto b = versionNumbers(current);
    // Pads the shorter list with zeros. "2.0.1" against "2.0" differs at the third place, 1
    // against 0, so it is newer. "2.0" against "2" finds no difference and is not newer.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        auto x = i < a.size() ? a[i] : 0;
        auto y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

std::string signedUpdateMessage(std::string_view version, std::string_view archive) {
    auto digest = Glib::Checksum::compute_checksum(Glib::Checksum::Type::SHA256, std::string(archive));
    return "Tavrin update\nversion=" + std::string(version) + "\nsha256=" + digest + "\n";
}

bool verifyUpdateSignature(std::string_view publicKey, std::string_view message, std::string_view signature) {
    if (publicKey.size() != 32 || signature.size() != 64) return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                reinterpret_cast<const unsigned char*>(publicKey.data()), 32);
    if (!key) return false;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 signs the whole message in one pass, so no digest is named and the one-shot
    // EVP_DigestVerify is used. Any failing step leaves valid false.
    bool valid = context && EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1 &&
                 EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                                  reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    // Both objects are freed on every path that gets past key creation.
    EVP_MD_CTX_free(context);
    EVP_PKEY_free(key);
    return valid;
}

}  // namespace tavrin
