/*
 * Computes the palette's root list straight from the commands on each call, with no cache.
 * filtered keeps the commands that match every term and, for a query with terms, ranks them by
 * summed name and body scores. workspacesWithMatches and items build on filtered, and joined
 * appends the tab results after the commands.
 */
#include "app/viewmodels/command_palette_search.h"

#include <algorithm>

#include "core/search_text_matcher.h"
#include "core/standardized_path.h"
#include "core/text.h"

namespace tavrin {

std::string_view CommandPaletteSearch::tabTitle(CommandListFilter tab) {
    switch (tab) {
        case CommandListFilter::dashboard: return "Commands";
        case CommandListFilter::detail: return "Shell View";
        case CommandListFilter::ports: return "Ports";
        case CommandListFilter::settings: return "Settings";
    }
    // Reached only for a value outside the enum's cases; the empty title is returned.
    return {};
}

std::vector<SavedCommand> CommandPaletteSearch::filtered(const std::vector<SavedCommand>& commands,
                                                         const std::string& query, const PortStrings& portStrings) {
    const SearchQuery prepared(query);
    struct Entry {
        const SavedCommand* command;
        Score score;
    };
    std::vector<Entry> kept;
    for (const SavedCommand& command : commands) {
        // Matching sees the command line and the ports as extra texts alongside what matchesSearch
        // itself reads.
        std::vector<std::string> additional{command.command};
        for (std::string& port : portStrings(command)) additional.push_back(std::move(port));
        // Kept entries point into `commands`, which outlives this call; their scores start at
        // zero.
        if (command.matchesSearch(prepared, additional)) kept.push_back({&command, {}});
    }
    // A query without terms keeps every match in the given order, with no scoring.
    if (prepared.hasTerms()) {
        for (Entry& entry : kept) {
            const SavedCommand& command = *entry.command;
            const std::string alias = command.alias.value_or("");
            const std::vector<std::string_view> nameValues{alias, lastPathComponent(command.workingDirectory)};
            // The port texts are asked for again here, once per kept command.
            const std::vector<std::string> ports = portStrings(command);
            std::vector<std::string_view> bodyValues{command.command, command.workingDirectory};
            bodyValues.insert(bodyValues.end(), ports.begin(), ports.end());
            for (const SearchTerm& term : prepared.terms()) {
                int bestName = 0;
                int bestBody = 0;
                // Per term only the best value counts in each group: a term scoring 2 on the alias
                // and 1 on the folder name adds 2 to name, and the sums over all terms decide the
                // rank.
                for (std::string_view value : nameValues) bestName = std::max(bestName, term.score(value));
                for (std::string_view value : bodyValues) bestBody = std::max(bestBody, term.score(value));
                entry.score.name += bestName;
                entry.score.body += bestBody;
            }
        }
        // Stable: equal scores keep the given order.
        std::stable_sort(kept.begin(), kept.end(),
                         [](const Entry& a, const Entry& b) { return ranksBefore(a.score, b.score); });
    }
    std::vector<SavedCommand> result;
    result.reserve(kept.size());
    for (const Entry& entry : kept) result.push_back(*entry.command);
    return result;
}

std::vector<SavedWorkspace> CommandPaletteSearch::workspacesWithMatches(const std::vector<SavedWorkspace>& workspaces,
                                                                        const std::vector<SavedCommand>& commands,
                                                                        const std::string& query,
                                                                        const PortStrings& portStrings) {
    // A query that is blank after trimming keeps every workspace without running the search.
    if (trimmed(query).empty()) return workspaces;
    std::unordered_set<Uuid> ids;
    for (const SavedCommand& command : filtered(commands, query, portStrings)) ids.insert(command.id);
    return workspacesHolding(workspaces, ids);
}

std::vector<SavedWorkspace> CommandPaletteSearch::workspacesHolding(const std::vector<SavedWorkspace>& workspaces,
                                                                    const std::unordered_set<Uuid>& commandIDs) {
    std::vector<SavedWorkspace> result;
    for (const SavedWorkspace& workspace : workspaces) {
        // A workspace is added once however many of its commands match, and the workspaces keep
        // their order.
        if (std::any_of(workspace.commandIDs.begin(), workspace.commandIDs.end(),
                        [&](const Uuid& id) { return commandIDs.count(id) > 0; })) {
            result.push_back(workspace);
        }
    }
    return result;
}

bool CommandPaletteSearch::matchesTab(CommandListFilter tab, const std::string& query) {
    const std::string title(tabTitle(tab));
    // Each term must match one of these three texts, possibly a different one per term; a query
    // with no terms matches every tab.
    const std::string texts[] = {title, "tab", "go to " + title};
    const SearchQuery prepared(query);
    for (const SearchTerm& term : prepared.terms()) {
        if (std::none_of(std::begin(texts), std::end(texts), [&](const std::string& text) { return term.matches(text); })) {
            return false;
        }
    }
    return true;
}

std::vector<CommandPaletteItem> CommandPaletteSearch::joined(std::vector<CommandPaletteItem> commandItems,
                                                             const std::string& query, bool includeTabs) {
    std::vector<CommandPaletteItem> items = std::move(commandItems);
    if (!includeTabs) return items;
    std::vector<CommandPaletteItem> tabs;
    for (CommandListFilter tab : kOfferedTabs) {
        if (matchesTab(tab, query)) tabs.push_back(CommandPaletteItem::tab(tab));
    }
    // The separator goes in only when there are both commands and tabs to separate.
    if (!items.empty() && !tabs.empty()) items.push_back(CommandPaletteItem::separator());
    items.insert(items.end(), tabs.begin(), tabs.end());
    return items;
}

std::vector<CommandPaletteItem> CommandPaletteSearch::items(const std::vector<SavedCommand>& commands,
                                                            const std::string& query, bool includeTabs,
                                                            const PortStrings& portStrings) {
    std::vector<CommandPaletteItem> commandItems;
    // filtered returns copies, so each command is moved into its item.
    for (SavedCommand& command : filtered(commands, query, portStrings)) {
        commandItems.push_back(CommandPaletteItem::command(std::move(command)));
    }
    return joined(std::move(commandItems), query, includeTabs);
}

}  // namespace tavrin
