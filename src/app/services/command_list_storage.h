#pragma once

#include <cstdint>
#include <vector>

#include "app/models/command_edit.h"
#include "core/saved_command.h"

namespace tavrin {

// What the command list model needs of the saved-command file. Calls block;
// the model makes them off the main loop.
class CommandListStorage {
public:
    virtual ~CommandListStorage() = default;

    // The stored list (a missing file is empty). Throws on a lock, read or
    // decoding failure.
    virtual std::vector<SavedCommand> load() = 0;

    // Applies `edits`, in order, to the list read under the exclusive lock and
    // writes the result, all in one transaction; returns the list written.
    // `revision` numbers the model's change this save belongs to. Throws when
    // the list cannot be read or written; then nothing is written.
    virtual std::vector<SavedCommand> save(const std::vector<CommandEdit>& edits, std::int64_t revision) = 0;
};

}  // namespace tavrin
