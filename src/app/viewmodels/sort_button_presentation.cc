/*
 * Maps each sort order to the sort button's title, symbol and tooltip, and steps the order through
 * its three-value cycle on each press.
 */
#include "app/viewmodels/sort_button_presentation.h"

namespace tavrin {

SortButtonPresentation SortButtonPresentation::of(CommandSortOrder order) {
    switch (order) {
        case CommandSortOrder::custom:
            return {"Custom", "line.3.horizontal", "Sorted in custom order. Click to sort A\u2013Z."};
        case CommandSortOrder::nameAscending:
            return {"A\u2013Z", "arrow.down", "Sorted A\u2013Z. Click to sort Z\u2013A."};
        case CommandSortOrder::nameDescending:
            return {"Z\u2013A", "arrow.up", "Sorted Z\u2013A. Click to use custom order."};
    }
    // Reached only for a value outside the named cases; it gives an empty title, symbol and
    // tooltip.
    return {};
}

CommandSortOrder SortButtonPresentation::next(CommandSortOrder order) {
    switch (order) {
        case CommandSortOrder::custom: return CommandSortOrder::nameAscending;
        case CommandSortOrder::nameAscending: return CommandSortOrder::nameDescending;
        case CommandSortOrder::nameDescending: return CommandSortOrder::custom;
    }
    // A value outside the named cases falls back to custom order.
    return CommandSortOrder::custom;
}

}  // namespace tavrin
