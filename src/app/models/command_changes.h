#pragma once

#include <optional>
#include <string>

#include "core/saved_command.h"

namespace tavrin {

// The fields of one saved command that a user changed in the editor; a field
// left out was not touched and keeps whatever the command holds when the
// change lands, also a value another program wrote meanwhile.
struct CommandChanges {
    std::optional<std::optional<std::string>> alias;  // set to none: the alias was cleared
    std::optional<std::string> workingDirectory;
    std::optional<std::string> command;

    void applyTo(SavedCommand& saved) const;
};

}  // namespace tavrin
