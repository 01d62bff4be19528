/*
 * Keeps, for each command id, the texts the popover search tests (alias, title, folder name,
 * folder, then ports) together with their folded forms, so that a keystroke only compares.
 * `update` rebuilds the map from the current list: it reuses an entry whose command and ports
 * compare equal, rebuilds the others, and drops ids no longer listed. `matches` only reads the
 * map, so it answers for the commands of the latest `update`.
 */
#include "app/viewmodels/menu_bar_command_search.h"

#include <algorithm>

#include "core/standardized_path.h"

namespace tavrin {

MenuBarCommandSearch::Entry MenuBarCommandSearch::makeEntry(const SavedCommand& command, PortTexts ports) {
    Entry entry{command, std::move(ports), {}, {}};
    // The order here is the order terms are tried in, and it decides which copy of a repeated text
    // is kept.
    std::vector<std::string> candidates{command.alias.value_or(""), command.displayTitle(),
                                        std::string(lastPathComponent(command.workingDirectory)),
                                        command.workingDirectory};
    candidates.insert(candidates.end(), entry.ports.begin(), entry.ports.end());
    // The empty text matches no term and a repeated text answers as its first
    // occurrence: leaving both out keeps every answer.
    for (auto& candidate : candidates) {
        if (candidate.empty()) continue;
        if (std::find(entry.values.begin(), entry.values.end(), candidate) != entry.values.end()) continue;
        entry.normalized.push_back(SearchTextMatcher::normalized(candidate));
        entry.values.push_back(std::move(candidate));
    }
    return entry;
}

void MenuBarCommandSearch::update(const std::vector<SavedCommand>& commands, const std::vector<PortTexts>& ports) {
    std::unordered_map<Uuid, Entry> next;
    next.reserve(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const auto& command = commands[i];
        // A command past the end of `ports` counts as having no ports, so a shorter ports list is
        // accepted.
        const PortTexts& commandPorts = i < ports.size() ? ports[i] : PortTexts{};
        auto kept = entries_.find(command.id);
        // An entry is reused only when both the command and its ports are equal, so a change to
        // either refolds it. Moving out of `entries_` is harmless because the whole map is
        // replaced below.
        if (kept != entries_.end() && kept->second.command == command && kept->second.ports == commandPorts) {
            next.emplace(command.id, std::move(kept->second));
        } else {
            next.emplace(command.id, makeEntry(command, commandPorts));
        }
    }
    entries_ = std::move(next);
}

bool MenuBarCommandSearch::matches(const SearchQuery& query, const Uuid& commandID) const {
    auto found = entries_.find(commandID);
    if (found == entries_.end()) return false;
    if (!query.hasTerms()) return true;
    const Entry& entry = found->second;
    for (const SearchTerm& term : query.terms()) {
        bool matched = false;
        // `values` and `normalized` are built side by side in makeEntry, so index i names the same
        // text in both. One text is enough for a term, but every term must find one.
        for (std::size_t i = 0; i < entry.values.size() && !matched; ++i) {
            matched = term.matches(entry.values[i], entry.normalized[i]);
        }
        if (!matched) return false;
    }
    return true;
}

}  // namespace tavrin
