/*
 * Gives the sort-order button's title, symbol and help for each order, plus the order a click
 * moves to, and reads a stored order back.
 */
#include "app/viewmodels/command_sort_order_presentation.h"

namespace tavrin {

CommandSortOrderPresentation CommandSortOrderPresentation::of(CommandSortOrder order) {
    switch (order) {
        case CommandSortOrder::nameAscending:
            return {"A\u2013Z", "arrow.down", "Sorted A\u2013Z. Click to sort Z\u2013A.", CommandSortOrder::nameDescending};
        case CommandSortOrder::nameDescending:
            return {"Z\u2013A", "arrow.up", "Sorted Z\u2013A. Click to use custom order.", CommandSortOrder::custom};
        case CommandSortOrder::custom:
            break;
    }
    // custom breaks out of the switch to reach this return, as does any value outside the enum.
    return {"Custom", "line.3.horizontal", "Sorted in custom order. Click to sort A\u2013Z.",
            CommandSortOrder::nameAscending};
}

CommandSortOrder CommandSortOrderPresentation::storedOrder(const std::optional<Json>& stored) {
    if (!stored || !stored->is_string()) return CommandSortOrder::custom;
    return fromRawValue<CommandSortOrder>(stored->get<std::string>()).value_or(CommandSortOrder::custom);
}

}  // namespace tavrin
