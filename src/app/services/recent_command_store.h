#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/settings_store.h"
#include "core/uuid.h"

namespace tavrin {

// The recently started saved commands, most recent first, kept in the
// application's settings as upper-case id strings. The list has no length limit
// and may name commands that no longer exist. Used from the main loop only.
class RecentCommandStore {
public:
    static constexpr const char* kDefaultKey = "recentCommandIDs";

    explicit RecentCommandStore(std::shared_ptr<SettingsStore> userDefaults, std::string key = kDefaultKey);

    // The stored ids in stored order. No value, or a value that is not an array
    // of texts, gives an empty list; texts that are not ids are left out.
    std::vector<Uuid> load() const;

    // `id` first, then every other id of `recent` in order; stores the new list
    // and returns it. Throws FileError when the settings cannot be written.
    std::vector<Uuid> record(const Uuid& id, const std::vector<Uuid>& recent);

private:
    std::shared_ptr<SettingsStore> userDefaults_;
    std::string key_;
};

}  // namespace tavrin
