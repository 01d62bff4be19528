#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "core/saved_command.h"
#include "core/search_text_matcher.h"

namespace tavrin {

// The popover's search on every keystroke: the answers of
// CommandListModel::matchesSearch (alias, title, folder name, folder, then
// the running command's ports), from texts folded once per command and
// folded again only when that command or its ports change.
class MenuBarCommandSearch {
public:
    // The ports of a command as the model's search reads them ("3000").
    using PortTexts = std::vector<std::string>;

    // Keeps the folded texts of unchanged commands; forgets removed ones.
    void update(const std::vector<SavedCommand>& commands, const std::vector<PortTexts>& ports);

    // Whether every term of the query matches one of the command's texts; a
    // query without terms matches all. An unknown command matches nothing.
    bool matches(const SearchQuery& query, const Uuid& commandID) const;

private:
    struct Entry {
        SavedCommand command;
        PortTexts ports;
        std::vector<std::string> values;      // non-empty, without repeats
        std::vector<std::string> normalized;  // the same, folded
    };
    static Entry makeEntry(const SavedCommand& command, PortTexts ports);

    std::unordered_map<Uuid, Entry> entries_;
};

}  // namespace tavrin
