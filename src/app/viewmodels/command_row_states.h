#pragma once

#include <map>
#include <set>
#include <vector>

#include "app/models/command_runtime_state.h"
#include "core/saved_command.h"

namespace tavrin {

// The run state each shown row last drew, so that a monitoring pass redraws
// only the rows whose state changed.
class CommandRowStates {
public:
    using State = app::CommandRuntimeState;

    // Records the states of `commands` as the three sets give them (stopping
    // over starting over running) and returns the ids whose state differs
    // from the one recorded before; rows seen for the first time count.
    std::set<Uuid> update(const std::vector<SavedCommand>& commands, const std::set<Uuid>& running,
                          const std::set<Uuid>& starting, const std::set<Uuid>& stopping);

    State state(const Uuid& id) const;

private:
    std::map<Uuid, State> states_;
};

}  // namespace tavrin
