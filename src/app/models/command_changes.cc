/*
 * Applies only the fields the user set, so any other field keeps its current value.
 */
#include "app/models/command_changes.h"

namespace tavrin {

void CommandChanges::applyTo(SavedCommand& saved) const {
    if (alias) saved.alias = *alias;
    if (workingDirectory) saved.workingDirectory = *workingDirectory;
    if (command) saved.command = *command;
}

}  // namespace tavrin
