/*
 * Computes hex SHA-256 and Base64 through OpenSSL's one-shot EVP calls.
 */
#include "mcp/mcp_encoding.h"

#include <openssl/evp.h>

#include <stdexcept>


namespace tavrin {

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP_MAX_MD_SIZE fits any digest; `length` receives the 32 bytes SHA-256 writes.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 digest failed");
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High nibble first, so byte 0xA5 becomes "a5".
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0x0F]);
    }
    return hex;
}

std::string base64Encode(std::string_view bytes) {
    // One byte more for the terminating NUL the encoder writes.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    // `written` excludes the NUL. Five input bytes give a 9-byte buffer and 8 characters, and
    // empty input gives "".
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace tavrin
