#pragma once

#include "app/services/command_list_storage.h"
#include "core/command_store.h"

namespace tavrin {

// The command list model's storage over the shared "commands.json" store.
class CommandStoreAdapter : public CommandListStorage {
public:
    explicit CommandStoreAdapter(const ApplicationPaths& paths) : store_(paths) {}

    std::vector<SavedCommand> load() override { return store_.load(); }
    std::vector<SavedCommand> save(const std::vector<CommandEdit>& edits, std::int64_t revision) override;

private:
    CommandStore store_;
};

}  // namespace tavrin
