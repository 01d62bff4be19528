#pragma once

#include <optional>
#include <string>

#include "app/models/command_sort_order.h"
#include "core/json_writer.h"

namespace tavrin {

// How a sort-order button shows the order it is in, and which order a click
// gives: custom, then A–Z, then Z–A, then custom again.
struct CommandSortOrderPresentation {
    static constexpr const char* kAccessibleLabel = "Sort order";
    static constexpr const char* kAccessibleHint = "Cycles between custom, A to Z, and Z to A";

    std::string title;   // also the accessible value
    std::string symbol;
    std::string help;
    CommandSortOrder next;

    static CommandSortOrderPresentation of(CommandSortOrder order);

    // The order a stored "menuBarCommandSortOrder" value names: one of the
    // raw texts exactly, else custom (absent, another text, or not a text).
    static CommandSortOrder storedOrder(const std::optional<Json>& stored);
};

}  // namespace tavrin
