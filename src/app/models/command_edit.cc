/*
 * Builds and replays one edit of the command list. The factories record only what each kind needs,
 * and an add's or a move's place is named by the command just before it in the model's list. apply
 * replays that onto a freshly read list. A remove or an update works in place; an add, a duplicate
 * or a move first erases every entry with the id, then reinserts the placed command after its
 * predecessor.
 */
#include "app/models/command_edit.h"

#include <algorithm>

namespace tavrin {
namespace {

using Commands = std::vector<SavedCommand>;

Commands::iterator find(Commands& commands, const Uuid& id) {
    return std::find_if(commands.begin(), commands.end(), [&](const SavedCommand& c) { return c.id == id; });
}

// None when the command is first in the model's list or not in it at all; apply then puts the
// command first.
std::optional<Uuid> predecessorIn(const Commands& modelList, const Uuid& id) {
    auto found = std::find_if(modelList.begin(), modelList.end(), [&](const SavedCommand& c) { return c.id == id; });
    if (found == modelList.end() || found == modelList.begin()) return std::nullopt;
    return std::prev(found)->id;
}

}  // namespace

CommandEdit CommandEdit::adding(Kind kind, const SavedCommand& command, const std::vector<SavedCommand>& modelList) {
    return CommandEdit{kind, command.id, command, {}, predecessorIn(modelList, command.id)};
}

CommandEdit CommandEdit::updating(const Uuid& commandID, CommandChanges changes) {
    return CommandEdit{Kind::update, commandID, std::nullopt, std::move(changes), std::nullopt};
}

CommandEdit CommandEdit::moving(const Uuid& commandID, const std::vector<SavedCommand>& modelList) {
    return CommandEdit{Kind::move, commandID, std::nullopt, {}, predecessorIn(modelList, commandID)};
}

CommandEdit CommandEdit::removing(const Uuid& commandID) {
    return CommandEdit{Kind::remove, commandID, std::nullopt, {}, std::nullopt};
}

bool CommandEdit::apply(std::vector<SavedCommand>& commands) const {
    auto found = find(commands, commandID);
    std::optional<SavedCommand> placed;
    switch (kind) {
        case Kind::remove:
            // Erases every copy with the id and returns true even when none was there.
            std::erase_if(commands, [&](const SavedCommand& c) { return c.id == commandID; });
            return true;
        case Kind::update:
            if (found == commands.end()) return false;
            changes.applyTo(*found);
            return true;
        case Kind::move:
            if (found == commands.end()) return false;
            placed = *found;
            break;
        case Kind::add:
        case Kind::duplicate:
            // An add saved again after a failure replaces its first copy.
            placed = *value;
            break;
    }
    // Erasing before the place is searched leaves exactly one entry with the id. For example,
    // moving B in [A, B, C] to after C: the erase gives [A, C], C is found, and B lands at the
    // end.
    std::erase_if(commands, [&](const SavedCommand& c) { return c.id == commandID; });
    auto position = commands.begin();
    if (predecessorID) {
        auto predecessor = find(commands, *predecessorID);
        // A predecessor no longer in the list sends the command to the end rather than to the
        // front.
        position = predecessor == commands.end() ? commands.end() : std::next(predecessor);
    }
    commands.insert(position, std::move(*placed));
    return true;
}

}  // namespace tavrin
