/*
 * Reads and writes the recent-command list as an array of id strings under one settings key.
 */
#include "app/services/recent_command_store.h"

namespace tavrin {

RecentCommandStore::RecentCommandStore(std::shared_ptr<SettingsStore> userDefaults, std::string key)
    : userDefaults_(std::move(userDefaults)), key_(std::move(key)) {}

std::vector<Uuid> RecentCommandStore::load() const {
    std::vector<Uuid> ids;
    auto texts = userDefaults_->stringArrayValue(key_);
    if (!texts) return ids;
    for (const auto& text : *texts) {
        if (auto id = Uuid::parse(text)) ids.push_back(*id);
    }
    return ids;
}

std::vector<Uuid> RecentCommandStore::record(const Uuid& id, const std::vector<Uuid>& recent) {
    // Example: recording B over [A, B, C] stores and returns [B, A, C]; a new id simply goes in
    // front.
    std::vector<Uuid> ids{id};
    for (const auto& other : recent) {
        if (other != id) ids.push_back(other);
    }
    // The whole list is rewritten on each record.
    Json stored = Json::array();
    for (const auto& each : ids) stored.push_back(each.string());
    userDefaults_->setValue(key_, std::move(stored));
    return ids;
}

}  // namespace tavrin
