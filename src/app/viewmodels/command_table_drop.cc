/*
 * Translates a drop offset among the shown rows into an index in the model's stored order, then
 * asks the model to move the dragged commands there.
 */
#include "app/viewmodels/command_table_drop.h"

#include "app/viewmodels/command_table_order.h"

namespace tavrin {

void dropIntoCommandTable(CommandListModel& model, const std::vector<SavedCommand>& shown,
                          const std::vector<std::string>& idStrings, std::int64_t offset) {
    std::vector<Uuid> shownIDs, storedIDs;
    for (const auto& command : shown) shownIDs.push_back(command.id);
    for (const auto& command : model.commands().get()) storedIDs.push_back(command.id);
    auto index = storedDropIndex(shownIDs, storedIDs, offset);
    // Without an index the drop changes nothing.
    if (!index) return;
    model.moveCommands(idStrings, *index);
}

}  // namespace tavrin
