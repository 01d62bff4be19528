#include "app/models/command_edit.h"

#include <algorithm>

namespace tavrin {

CommandEdit CommandEdit::placing(Kind kind, const SavedCommand& command, const std::vector<SavedCommand>& modelList) {
    CommandEdit edit{kind, command.id, command, std::nullopt};
    auto found = std::find_if(modelList.begin(), modelList.end(), [&](const SavedCommand& c) { return c.id == command.id; });
    if (found != modelList.end() && found != modelList.begin()) edit.predecessorID = std::prev(found)->id;
    return edit;
}

CommandEdit CommandEdit::removing(const Uuid& commandID) {
    return CommandEdit{Kind::remove, commandID, std::nullopt, std::nullopt};
}

void CommandEdit::apply(std::vector<SavedCommand>& commands) const {
    std::erase_if(commands, [&](const SavedCommand& c) { return c.id == commandID; });
    if (!value) return;
    auto position = commands.begin();
    if (predecessorID) {
        auto predecessor =
            std::find_if(commands.begin(), commands.end(), [&](const SavedCommand& c) { return c.id == *predecessorID; });
        position = predecessor == commands.end() ? commands.end() : std::next(predecessor);
    }
    commands.insert(position, *value);
}

}  // namespace tavrin
