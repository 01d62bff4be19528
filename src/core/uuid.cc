/*
 * Makes, parses and prints 16-byte ids. random fills the bytes from a per-thread generator and
 * then sets the version and variant bits; parse reads the hyphenated 36-character form; the three
 * printers share format and differ only in digit case and hyphens.
 */
#include "core/uuid.h"

#include <random>

namespace tavrin {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

constexpr bool isHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

std::string format(const Uuid::Bytes& bytes, const char* digits, bool hyphens) {
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Hyphens go before bytes 4, 6, 8 and 10, giving the 8-4-4-4-12 grouping, and land at the
        // character positions 8, 13, 18 and 23 that parse checks.
        if (hyphens && (i == 4 || i == 6 || i == 8 || i == 10)) out.push_back('-');
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0x0F]);
    }
    return out;
}

constexpr const char* kUpper = "0123456789ABCDEF";
constexpr const char* kLower = "0123456789abcdef";

}  // namespace

Uuid Uuid::random() {
    // Seeded once per thread from eight random_device values, so threads never share engine state.
    thread_local std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }()};
    Bytes bytes;
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        std::uint64_t word = engine();
        // Each 64-bit draw fills eight bytes, lowest byte first; two draws fill all sixteen.
        for (std::size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (j * 8));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return Uuid(bytes);
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t byteIndex = 0;
    int high = -1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Hyphen positions are fixed and every other character must be a hex digit, so the 32
        // digits fill exactly 16 bytes.
        if (isHyphenPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            continue;
        }
        int value = hexValue(text[i]);
        if (value < 0) return std::nullopt;
        // high holds the first digit of each pair until the second arrives: "7" then "D" gives
        // 0x7D.
        if (high < 0) {
            high = value;
        } else {
            bytes[byteIndex++] = static_cast<std::uint8_t>(high << 4 | value);
            high = -1;
        }
    }
    return Uuid(bytes);
}

std::string Uuid::string() const { return format(bytes_, kUpper, true); }
std::string Uuid::lowercaseString() const { return format(bytes_, kLower, true); }
std::string Uuid::lowercaseHex() const { return format(bytes_, kLower, false); }

}  // namespace tavrin
