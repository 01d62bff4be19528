#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "app/models/raw_value_enum.h"

namespace tavrin {

// Where the palette shortcut works: only while a window of the application has
// the keyboard, or everywhere. Stored by raw value.
enum class CommandPaletteHotKeyScope { windowOnly, global };

template <>
struct RawValues<CommandPaletteHotKeyScope> {
    static constexpr std::array<std::pair<CommandPaletteHotKeyScope, std::string_view>, 2> table{{
        {CommandPaletteHotKeyScope::windowOnly, "windowOnly"},
        {CommandPaletteHotKeyScope::global, "global"},
    }};
};

}  // namespace tavrin
