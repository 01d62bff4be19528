#pragma once

#include "app/models/command_runtime_state.h"
#include "core/saved_command.h"

namespace tavrin {

// What the run buttons and menus ask of the list model (which implements it):
// a command's state now, and starting, stopping and restarting it. Each call returns at once; the
// state changes arrive through the model's observed sets.
class CommandRunControl {
public:
    virtual ~CommandRunControl() = default;
    virtual app::CommandRuntimeState runtimeState(const SavedCommand& command) const = 0;
    virtual void run(const SavedCommand& command) = 0;
    virtual void stop(const SavedCommand& command) = 0;
    virtual void restart(const SavedCommand& command) = 0;
};

}  // namespace tavrin
