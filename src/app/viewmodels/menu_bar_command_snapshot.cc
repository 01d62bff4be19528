/*
 * Copies the model's recent ids as they are, plus the set of ids whose runtime state is exactly
 * running, into the two observed fields; each `set` notifies only on a real change.
 */
#include "app/viewmodels/menu_bar_command_snapshot.h"

#include "app/viewmodels/command_list_model.h"

namespace tavrin {

void MenuBarCommandSnapshot::capture(const CommandListModel& model) {
    recentCommandIDs_.set(model.recentCommandIDs().get());
    std::set<Uuid> running;
    for (const auto& command : model.commands().get()) {
        if (model.runtimeState(command) == app::CommandRuntimeState::running) running.insert(command.id);
    }
    runningCommandIDs_.set(std::move(running));
}

}  // namespace tavrin
