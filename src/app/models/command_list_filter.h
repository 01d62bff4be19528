#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "app/models/raw_value_enum.h"

namespace tavrin {

// A section of the main window. The window holds an optional one: none means a
// workspace is selected instead. "tab" deep links name sections by raw value.
enum class CommandListFilter { dashboard, detail, ports, settings };

template <>
struct RawValues<CommandListFilter> {
    static constexpr std::array<std::pair<CommandListFilter, std::string_view>, 4> table{{
        {CommandListFilter::dashboard, "dashboard"},
        {CommandListFilter::detail, "detail"},
        {CommandListFilter::ports, "ports"},
        {CommandListFilter::settings, "settings"},
    }};
};

}  // namespace tavrin
