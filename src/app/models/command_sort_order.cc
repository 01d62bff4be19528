/*
 * Orders saved commands by display title for the two name orders, or leaves them as stored for
 * custom, and finds the command such an order would put first without sorting anything.
 */
#include "app/models/command_sort_order.h"

#include <algorithm>

#include "app/utilities/localized_standard_comparison.h"

namespace tavrin {

std::vector<SavedCommand> sorted(CommandSortOrder order, std::vector<SavedCommand> commands) {
    if (order == CommandSortOrder::custom) return commands;
    auto wanted = order == CommandSortOrder::nameAscending ? std::weak_ordering::less : std::weak_ordering::greater;
    LocalizedStandardComparison comparison;
    // One comparison object is made per call and reused for every pair the sort compares.
    std::stable_sort(commands.begin(), commands.end(), [&](const SavedCommand& a, const SavedCommand& b) {
        return comparison.compare(a.displayTitle(), b.displayTitle()) == wanted;
    });
    return commands;
}

// The result points into the caller's list. The empty check keeps front() from being read on an
// empty vector.
const SavedCommand* firstSorted(CommandSortOrder order, const std::vector<const SavedCommand*>& commands) {
    if (commands.empty()) return nullptr;
    if (order == CommandSortOrder::custom) return commands.front();
    auto wanted = order == CommandSortOrder::nameAscending ? std::weak_ordering::less : std::weak_ordering::greater;
    LocalizedStandardComparison comparison;
    // A stable sort keeps the earliest of equal titles first, so only a
    // strictly better title replaces the one found.
    const SavedCommand* first = commands.front();
    std::string firstTitle = first->displayTitle();
    // Starts at index 1 because the first entry is the initial candidate, so each title is
    // computed once.
    for (std::size_t i = 1; i < commands.size(); ++i) {
        std::string title = commands[i]->displayTitle();
        if (comparison.compare(title, firstTitle) == wanted) {
            first = commands[i];
            firstTitle = std::move(title);
        }
    }
    return first;
}

}  // namespace tavrin
