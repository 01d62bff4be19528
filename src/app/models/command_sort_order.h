#pragma once

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "app/models/raw_value_enum.h"
#include "core/saved_command.h"

namespace tavrin {

// The order of a shown command list; stored by raw value.
enum class CommandSortOrder { custom, nameAscending, nameDescending };

template <>
struct RawValues<CommandSortOrder> {
    static constexpr std::array<std::pair<CommandSortOrder, std::string_view>, 3> table{{
        {CommandSortOrder::custom, "custom"},
        {CommandSortOrder::nameAscending, "nameAscending"},
        {CommandSortOrder::nameDescending, "nameDescending"},
    }};
};

// `custom` keeps the list (the stored order). The name orders sort stably by
// display title with the localized standard comparison, so equal titles keep
// their custom order in both directions: descending is not ascending reversed.
std::vector<SavedCommand> sorted(CommandSortOrder order, std::vector<SavedCommand> commands);

// The command `sorted` would put first, found in one pass without copying;
// null for an empty list.
const SavedCommand* firstSorted(CommandSortOrder order, const std::vector<const SavedCommand*>& commands);

}  // namespace tavrin
