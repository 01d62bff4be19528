#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/viewmodels/command_palette_search.h"

namespace tavrin {

// The palette's search on every keystroke: the same answers as
// CommandPaletteSearch over the model's commands, from folded texts kept per
// command (alias, folder name, folder, command line, ports) and rebuilt
// only when that command or its ports change. One ranking of all commands per
// query serves the items of any filter and the workspace chips. Lives on the
// main loop.
class CommandPaletteSearchIndex {
public:
    using PortStrings = CommandPaletteSearch::PortStrings;
    // Which commands the current filter admits; empty admits all.
    using Scope = std::function<bool(const SavedCommand&)>;

    // Takes the model's commands in order, with their ports; call it whenever
    // either may have changed (unchanged commands keep their folded texts).
    void update(const std::vector<SavedCommand>& commands, const PortStrings& portStrings);

    // As CommandPaletteSearch::filtered over the commands in scope, in the
    // order given to update.
    std::vector<SavedCommand> filtered(const std::string& query, const Scope& inScope = {});
    // As CommandPaletteSearch::items over the commands in scope.
    std::vector<CommandPaletteItem> items(const std::string& query, bool includeTabs, const Scope& inScope = {});
    // As CommandPaletteSearch::workspacesWithMatches over all the commands.
    std::vector<SavedWorkspace> workspacesWithMatches(const std::vector<SavedWorkspace>& workspaces,
                                                      const std::string& query);

    std::size_t size() const { return entries_.size(); }

private:
    struct FoldedText {
        std::string text;
        std::string normalized;
    };
    struct Entry {
        SavedCommand command;
        std::vector<std::string> ports;
        // Alias (or empty), folder name, folder, command line, then the ports.
        std::vector<FoldedText> values;
        std::vector<bool> worthScoring;
    };
    struct Ranked {
        std::size_t entry;
        CommandPaletteSearch::Score score;
    };

    static Entry makeEntry(const SavedCommand& command, std::vector<std::string> ports);
    // The command's score when every term matches it, else none.
    static std::optional<CommandPaletteSearch::Score> matchAndScore(const Entry& entry, const SearchQuery& query);
    const std::vector<Ranked>& ranking(const std::string& query);

    std::vector<Entry> entries_;
    std::uint64_t generation_ = 0;  // changes whenever the entries do
    std::string rankedQuery_;
    std::uint64_t rankedGeneration_ = std::numeric_limits<std::uint64_t>::max();
    std::vector<Ranked> ranked_;
};

}  // namespace tavrin
