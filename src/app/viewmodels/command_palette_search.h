#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/models/command_list_filter.h"
#include "app/viewmodels/command_palette_item.h"
#include "core/saved_command.h"
#include "core/saved_workspace.h"

namespace tavrin {

// The palette's root list from its query: which commands match (every term
// must match the alias, title, folder name, folder, command line or a port),
// ranked by name score, then body score, then their given order; which
// workspaces keep a chip while typing; which tabs are offered. Pure functions
// of their arguments; the palette's own per-keystroke path is
// CommandPaletteSearchIndex, whose answers are the same.
class CommandPaletteSearch {
public:
    CommandPaletteSearch() = delete;

    // A command's detected ports as texts ("3000").
    using PortStrings = std::function<std::vector<std::string>(const SavedCommand&)>;

    // Per query, summed over its terms: the best score (0 to 3) of the alias
    // and folder name, and of the command line, folder and ports.
    struct Score {
        int name = 0;
        int body = 0;
        friend bool operator==(const Score&, const Score&) = default;
    };

    // The tabs offered as results, in order, and their titles.
    static constexpr std::array<CommandListFilter, 2> kOfferedTabs{CommandListFilter::dashboard,
                                                                    CommandListFilter::settings};
    static std::string_view tabTitle(CommandListFilter tab);

    static std::vector<SavedCommand> filtered(const std::vector<SavedCommand>& commands, const std::string& query,
                                              const PortStrings& portStrings);
    static std::vector<SavedWorkspace> workspacesWithMatches(const std::vector<SavedWorkspace>& workspaces,
                                                             const std::vector<SavedCommand>& commands,
                                                             const std::string& query, const PortStrings& portStrings);
    static bool matchesTab(CommandListFilter tab, const std::string& query);
    static std::vector<CommandPaletteItem> items(const std::vector<SavedCommand>& commands, const std::string& query,
                                                 bool includeTabs, const PortStrings& portStrings);

    // Pieces shared with the index.
    // Higher name score first, then higher body score; false for equal scores.
    static bool ranksBefore(const Score& a, const Score& b) {
        return a.name != b.name ? a.name > b.name : a.body > b.body;
    }
    // The workspaces, in order, holding at least one of the ids.
    static std::vector<SavedWorkspace> workspacesHolding(const std::vector<SavedWorkspace>& workspaces,
                                                         const std::unordered_set<Uuid>& commandIDs);
    // The ranked command items, then (with tabs) a separator and the matching tabs.
    static std::vector<CommandPaletteItem> joined(std::vector<CommandPaletteItem> commandItems,
                                                  const std::string& query, bool includeTabs);
};

}  // namespace tavrin
