#pragma once

#include <optional>
#include <vector>

#include "core/saved_command.h"

namespace tavrin {

// One local change of the command list, as it is written to disk: applied to
// the list read under the store's lock, so that what another program wrote
// meanwhile survives. The touched command takes the model's value and the
// place after the command that preceded it in the model's list (first when
// none did, last when that one is no longer on disk); a delete only removes
// it. Every other command stays as it is on disk.
struct CommandEdit {
    enum class Kind { add, update, duplicate, remove, move };

    Kind kind;
    Uuid commandID;
    std::optional<SavedCommand> value;     // none for a delete
    std::optional<Uuid> predecessorID;     // none: first in the model's list

    // The edit of `command` as it now stands in `modelList`.
    static CommandEdit placing(Kind kind, const SavedCommand& command, const std::vector<SavedCommand>& modelList);
    static CommandEdit removing(const Uuid& commandID);

    void apply(std::vector<SavedCommand>& commands) const;
};

}  // namespace tavrin
