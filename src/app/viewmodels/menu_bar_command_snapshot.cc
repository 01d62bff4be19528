#include "app/viewmodels/menu_bar_command_snapshot.h"

#include "app/viewmodels/command_list_model.h"

namespace tavrin {

void MenuBarCommandSnapshot::capture(const CommandListModel& model) {
    recentCommandIDs_ = model.recentCommandIDs().get();
    runningCommandIDs_.clear();
    for (const auto& command : model.commands().get()) {
        if (model.runtimeState(command) == app::CommandRuntimeState::running) runningCommandIDs_.insert(command.id);
    }
    changed_.emit();
}

}  // namespace tavrin
