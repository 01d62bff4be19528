#pragma once

#include <string>

#include "app/models/command_sort_order.h"

namespace tavrin {

// The main window's sort button for one order: its title (also its
// accessibility value), its symbol and its tooltip, and the order a press
// moves to (custom, then A–Z, then Z–A, then custom again).
struct SortButtonPresentation {
    static constexpr const char* kAccessibilityLabel = "Sort order";
    static constexpr const char* kAccessibilityHint = "Cycles between custom, A to Z, and Z to A";

    std::string title;
    std::string symbol;
    std::string help;

    static SortButtonPresentation of(CommandSortOrder order);
    static CommandSortOrder next(CommandSortOrder order);
};

}  // namespace tavrin
