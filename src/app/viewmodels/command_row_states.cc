/*
 * Keeps the run state each row last drew and reports which rows need redrawing. Each update
 * replaces the whole map, so commands no longer listed drop out, and state() then answers idle for
 * them.
 */
#include "app/viewmodels/command_row_states.h"

namespace tavrin {

std::set<Uuid> CommandRowStates::update(const std::vector<SavedCommand>& commands, const std::set<Uuid>& running,
                                        const std::set<Uuid>& starting, const std::set<Uuid>& stopping) {
    std::set<Uuid> changed;
    std::map<Uuid, State> next;
    for (const auto& command : commands) {
        const auto& id = command.id;
        // An id found in several sets takes the first match here, so a command in both stopping
        // and running counts as stopping.
        State state = stopping.count(id)  ? State::stopping
                      : starting.count(id) ? State::starting
                      : running.count(id)  ? State::running
                                           : State::idle;
        auto before = states_.find(id);
        if (before == states_.end() || before->second != state) changed.insert(id);
        next.emplace(id, state);
    }
    states_ = std::move(next);
    return changed;
}

CommandRowStates::State CommandRowStates::state(const Uuid& id) const {
    auto found = states_.find(id);
    return found == states_.end() ? State::idle : found->second;
}

}  // namespace tavrin
