#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrin {

// An optional + or - followed by one or more ASCII digits and nothing else,
// within the signed 64-bit range; anything else is absent.
std::optional<std::int64_t> parseDecimalInt64(std::string_view text);

// The same, within the signed 32-bit range (process and group ids).
std::optional<std::int32_t> parseDecimalInt32(std::string_view text);

}  // namespace tavrin
