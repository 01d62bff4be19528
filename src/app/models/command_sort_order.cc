#include "app/models/command_sort_order.h"

#include <algorithm>

#include "app/utilities/localized_standard_comparison.h"

namespace tavrin {

std::vector<SavedCommand> sorted(CommandSortOrder order, std::vector<SavedCommand> commands) {
    if (order == CommandSortOrder::custom) return commands;
    auto wanted = order == CommandSortOrder::nameAscending ? std::weak_ordering::less : std::weak_ordering::greater;
    LocalizedStandardComparison comparison;
    std::stable_sort(commands.begin(), commands.end(), [&](const SavedCommand& a, const SavedCommand& b) {
        return comparison.compare(a.displayTitle(), b.displayTitle()) == wanted;
    });
    return commands;
}

}  // namespace tavrin
