#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "app/models/raw_value_enum.h"

namespace tavrin {

// The dashboard's layout; stored by raw value.
enum class CommandDisplayMode { list, grid };

template <>
struct RawValues<CommandDisplayMode> {
    static constexpr std::array<std::pair<CommandDisplayMode, std::string_view>, 2> table{{
        {CommandDisplayMode::list, "list"},
        {CommandDisplayMode::grid, "grid"},
    }};
};

}  // namespace tavrin
