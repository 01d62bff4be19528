#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// A 128-bit identifier. Text form is the 36-character 8-4-4-4-12 grouping;
// files and stored records use the upper-case form.
class Uuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    Uuid() = default;  // the nil id
    explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

    // A random version 4 id.
    static Uuid random();

    // Strict parse of the 36-character form; hex digits of either case.
    static std::optional<Uuid> parse(std::string_view text);

    const Bytes& bytes() const { return bytes_; }

    // "7D44A1B2-0C3E-4F5A-9B6C-12D3E4F5A6B7"
    std::string string() const;
    // "7d44a1b2-0c3e-4f5a-9b6c-12d3e4f5a6b7"
    std::string lowercaseString() const;
    // "7d44a1b20c3e4f5a9b6c12d3e4f5a6b7"
    std::string lowercaseHex() const;

    friend auto operator<=>(const Uuid&, const Uuid&) = default;
    friend bool operator==(const Uuid&, const Uuid&) = default;

private:
    Bytes bytes_{};
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::Uuid> {
    std::size_t operator()(const tavrin::Uuid& id) const noexcept {
        std::size_t h = 0;
        for (auto b : id.bytes()) h = h * 131 + b;
        return h;
    }
};
