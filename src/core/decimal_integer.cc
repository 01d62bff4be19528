/*
 * Parses decimal text by building the value as a negative number, whose range reaches INT64_MIN,
 * and negating it at the end for positive text. The 32-bit parser reuses the 64-bit one and then
 * checks the narrower range.
 */
#include "core/decimal_integer.h"

#include <limits>

namespace tavrin {

std::optional<std::int64_t> parseDecimalInt64(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Accumulate as a negative number: its range holds the magnitude of INT64_MIN.
    std::int64_t value = 0;
    constexpr std::int64_t kMinimum = std::numeric_limits<std::int64_t>::min();
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        int digit = c - '0';
        // Rejects before overflow: value * 10 - digit stays at or above the minimum exactly when
        // value is at least (kMinimum + digit) / 10, since this division rounds toward zero. For
        // example, "-9223372036854775809" reaches -922337203685477580 with digit 9 left, which is
        // below -922337203685477579, so it fails.
        if (value < (kMinimum + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative) return value;
    // "9223372036854775808" builds exactly INT64_MIN, which has no positive counterpart.
    if (value == kMinimum) return std::nullopt;
    return -value;
}

std::optional<std::int32_t> parseDecimalInt32(std::string_view text) {
    auto value = parseDecimalInt64(text);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() || *value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

}  // namespace tavrin
