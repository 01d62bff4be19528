#include "app/services/command_store_adapter.h"

namespace tavrin {

std::vector<SavedCommand> CommandStoreAdapter::save(const std::vector<CommandEdit>& edits, std::int64_t) {
    // The revision only orders the model's own saves, which already run one
    // after another; the edits carry the change itself.
    return store_.transaction<CommandStore::List>([&](CommandStore::List commands) {
        for (const auto& edit : edits) edit.apply(commands);
        auto written = commands;
        return std::make_pair(std::move(commands), std::move(written));
    });
}

}  // namespace tavrin
