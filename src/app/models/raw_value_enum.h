#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace tavrin {

// Enumerations with text raw values (stored as settings, named by deep links).
// An enumeration opts in by specializing RawValues with its cases and texts, in
// the order of its case list:
//
//   template <> struct RawValues<CommandDisplayMode> {
//       static constexpr std::array<std::pair<CommandDisplayMode, std::string_view>, 2> table{{...}};
//   };
template <class Enum>
struct RawValues;

// The case's raw text.
template <class Enum>
constexpr std::string_view rawValue(Enum value) {
    for (const auto& [each, text] : RawValues<Enum>::table) {
        if (each == value) return text;
    }
    return {};
}

// The case whose raw text is exactly `text` (case-sensitive, whole text).
template <class Enum>
constexpr std::optional<Enum> fromRawValue(std::string_view text) {
    for (const auto& [each, raw] : RawValues<Enum>::table) {
        if (raw == text) return each;
    }
    return std::nullopt;
}

// Every case, in declaration order: the order pickers and menus list them.
template <class Enum>
constexpr auto allCases() {
    constexpr auto& table = RawValues<Enum>::table;
    std::array<Enum, table.size()> cases{};
    for (std::size_t i = 0; i < table.size(); ++i) cases[i] = table[i].first;
    return cases;
}

}  // namespace tavrin
