/*
 * Keeps a per-command cache of the texts the palette searches, with their normalized forms, and
 * answers queries from it. update rebuilds only the entries whose command or ports changed and
 * bumps a generation. ranking matches and scores every entry for a query and caches the ranked
 * list until the query or the generation changes. filtered, items and workspacesWithMatches all
 * read that one ranking and apply their scope afterwards.
 */
#include "app/viewmodels/command_palette_search_index.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "core/search_text_matcher.h"
#include "core/standardized_path.h"
#include "core/text.h"

namespace tavrin {
namespace {

// Positions in Entry::values: the fixed texts come first, then one value per port from kFirstPort
// on. makeEntry must push them in this order.
constexpr std::size_t kAlias = 0;
constexpr std::size_t kFolderName = 1;
constexpr std::size_t kFolder = 2;
constexpr std::size_t kCommandLine = 3;
constexpr std::size_t kFirstPort = 4;

}  // namespace

CommandPaletteSearchIndex::Entry CommandPaletteSearchIndex::makeEntry(const SavedCommand& command,
                                                                      std::vector<std::string> ports) {
    Entry entry{command, std::move(ports), {}, {}};
    std::vector<std::string> texts{command.alias.value_or(""), std::string(lastPathComponent(command.workingDirectory)),
                                   command.workingDirectory, command.command};
    texts.insert(texts.end(), entry.ports.begin(), entry.ports.end());
    for (std::string& text : texts) {
        std::string normalized = SearchTextMatcher::normalized(text);
        entry.values.push_back({std::move(text), std::move(normalized)});
    }
    // The empty text scores 0 for every term.
    for (const FoldedText& value : entry.values) entry.worthScoring.push_back(!value.text.empty());
    return entry;
}

void CommandPaletteSearchIndex::update(const std::vector<SavedCommand>& commands, const PortStrings& portStrings) {
    // Mostly nothing has changed: tell that without moving anything.
    auto unchangedAt = [&](std::size_t i) {
        // Ports are recomputed here and compared as texts, so a changed port list counts as a
        // change even when the command is equal.
        return entries_[i].command == commands[i] && entries_[i].ports == portStrings(commands[i]);
    };
    std::size_t same = 0;
    while (same < commands.size() && same < entries_.size() && unchangedAt(same)) ++same;
    // Nothing changed, so the generation stays and a cached ranking remains valid.
    if (same == commands.size() && same == entries_.size()) return;

    // Something changed (a command, its ports, or the order, which decides
    // between equal scores): unchanged commands keep their folded texts.
    std::unordered_map<Uuid, Entry> previous;
    // Entries are keyed by id. try_emplace keeps the first of any duplicate ids, and later
    // duplicates are built afresh.
    for (Entry& entry : entries_) previous.try_emplace(entry.command.id, std::move(entry));
    std::vector<Entry> entries;
    entries.reserve(commands.size());
    for (const SavedCommand& command : commands) {
        std::vector<std::string> ports = portStrings(command);
        auto kept = previous.find(command.id);
        // An entry is reused only when both the command and its ports are equal. A moved command
        // keeps its folded texts but takes its new place.
        if (kept != previous.end() && kept->second.command == command && kept->second.ports == ports) {
            entries.push_back(std::move(kept->second));
            previous.erase(kept);
        } else {
            entries.push_back(makeEntry(command, std::move(ports)));
        }
    }
    entries_ = std::move(entries);
    // The new generation invalidates the cached ranking, whose indices point into the old entries.
    ++generation_;
}

std::optional<CommandPaletteSearch::Score> CommandPaletteSearchIndex::matchAndScore(const Entry& entry,
                                                                                  const SearchQuery& query) {
    // Matching also tries the title, but that is the alias or the folder: a
    // term matches exactly when one of the scored values scores.
    CommandPaletteSearch::Score total;
    for (const SearchTerm& term : query.terms()) {
        const int highest = term.highestScore();
        auto best = [&](std::initializer_list<std::size_t> fixed, bool withPorts) {
            int result = 0;
            auto consider = [&](std::size_t i) {
                // Once a group reaches the term's highest score, the remaining values are skipped.
                if (result < highest && entry.worthScoring[i]) {
                    result = std::max(result, term.score(entry.values[i].text, entry.values[i].normalized));
                }
            };
            for (std::size_t i : fixed) consider(i);
            for (std::size_t i = kFirstPort; withPorts && i < entry.values.size(); ++i) consider(i);
            return result;
        };
        const int name = best({kAlias, kFolderName}, false);
        const int body = best({kCommandLine, kFolder}, true);
        // A term that scores in neither group rejects the command at once, so every term must
        // score somewhere. A query with no terms gives every entry zero scores and keeps all of
        // them.
        if (name == 0 && body == 0) return std::nullopt;
        total.name += name;
        total.body += body;
    }
    return total;
}

const std::vector<CommandPaletteSearchIndex::Ranked>& CommandPaletteSearchIndex::ranking(const std::string& query) {
    // Repeated keystrokes with the same query, or calls from items and workspacesWithMatches for
    // one query, reuse the ranking. The returned reference is replaced by the next call with
    // another query, or after update.
    if (rankedGeneration_ == generation_ && rankedQuery_ == query) return ranked_;
    ranked_.clear();
    const SearchQuery prepared(query);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (auto score = matchAndScore(entries_[i], prepared)) ranked_.push_back({i, *score});
    }
    // The sort is stable, so equal scores keep the commands' order; with no terms every score is
    // zero and the order stays as given.
    std::stable_sort(ranked_.begin(), ranked_.end(), [](const Ranked& a, const Ranked& b) {
        return CommandPaletteSearch::ranksBefore(a.score, b.score);
    });
    rankedQuery_ = query;
    rankedGeneration_ = generation_;
    return ranked_;
}

std::vector<SavedCommand> CommandPaletteSearchIndex::filtered(const std::string& query, const Scope& inScope) {
    const std::vector<Ranked>& matched = ranking(query);
    std::vector<SavedCommand> result;
    result.reserve(matched.size());
    for (const Ranked& ranked : matched) {
        const SavedCommand& command = entries_[ranked.entry].command;
        // The scope filters after the cached ranking, so one ranking serves every scope; an empty
        // Scope keeps all commands.
        if (!inScope || inScope(command)) result.push_back(command);
    }
    return result;
}

std::vector<CommandPaletteItem> CommandPaletteSearchIndex::items(const std::string& query, bool includeTabs,
                                                                 const Scope& inScope) {
    const std::vector<Ranked>& matched = ranking(query);
    std::vector<CommandPaletteItem> items;
    // The three spare slots are for a separator and the two offered tabs.
    items.reserve(matched.size() + 3);
    for (const Ranked& ranked : matched) {
        const SavedCommand& command = entries_[ranked.entry].command;
        if (!inScope || inScope(command)) items.push_back(CommandPaletteItem::command(command));
    }
    return CommandPaletteSearch::joined(std::move(items), query, includeTabs);
}

std::vector<SavedWorkspace> CommandPaletteSearchIndex::workspacesWithMatches(const std::vector<SavedWorkspace>& workspaces,
                                                                             const std::string& query) {
    // As in CommandPaletteSearch, a blank query keeps all workspaces; the scope is not applied
    // here.
    if (trimmed(query).empty()) return workspaces;
    std::unordered_set<Uuid> ids;
    for (const Ranked& ranked : ranking(query)) ids.insert(entries_[ranked.entry].command.id);
    return CommandPaletteSearch::workspacesHolding(workspaces, ids);
}

}  // namespace tavrin
