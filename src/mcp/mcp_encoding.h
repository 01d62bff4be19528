#pragma once

#include <string>
#include <string_view>

namespace tavrin {

// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string sha256Hex(std::string_view bytes);

// Standard Base64 (RFC 4648 alphabet), padded, without line breaks.
std::string base64Encode(std::string_view bytes);

}  // namespace tavrin
