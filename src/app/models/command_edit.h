#pragma once

#include <optional>
#include <vector>

#include "app/models/command_changes.h"
#include "core/saved_command.h"

namespace tavrin {

// One local change of the command list, as it is written to disk: applied to
// the list read under the store's lock, so that what another program wrote
// meanwhile survives. Each kind carries only its own change:
// - an add (or a duplicate) brings the whole new command and its place after
//   the command that preceded it in the model's list (first when none did,
//   last when that one is no longer on disk);
// - an update brings only the fields the user changed, written into the
//   command as it is on disk, where it stays;
// - a move brings only the place, by the same rule as an add;
// - a delete only removes.
// An update or a move of a command no longer on disk changes nothing: only an
// add brings a command into the list.
struct CommandEdit {
    enum class Kind { add, update, duplicate, remove, move };

    Kind kind;
    Uuid commandID;
    std::optional<SavedCommand> value;     // add and duplicate only
    CommandChanges changes;                // update only
    std::optional<Uuid> predecessorID;     // add, duplicate, move; none: first in the model's list

    // The add (or duplicate) of `command` as it now stands in `modelList`.
    static CommandEdit adding(Kind kind, const SavedCommand& command, const std::vector<SavedCommand>& modelList);
    static CommandEdit updating(const Uuid& commandID, CommandChanges changes);
    // The move of the command to where it now stands in `modelList`.
    static CommandEdit moving(const Uuid& commandID, const std::vector<SavedCommand>& modelList);
    static CommandEdit removing(const Uuid& commandID);

    // False when an update or a move found no command with its id (nothing
    // changed then); true otherwise.
    bool apply(std::vector<SavedCommand>& commands) const;
};

}  // namespace tavrin
