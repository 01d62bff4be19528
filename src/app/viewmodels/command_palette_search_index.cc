#include "app/viewmodels/command_palette_search_index.h"

#include <algorithm>
#include <unordered_map>

#include "core/search_text_matcher.h"
#include "core/text.h"

namespace tavrin {
namespace {

constexpr std::size_t kAlias = 0;
constexpr std::size_t kFolderName = 2;
constexpr std::size_t kFolder = 3;
constexpr std::size_t kCommandLine = 4;
constexpr std::size_t kFirstPort = 5;

}  // namespace

CommandPaletteSearchIndex::Entry CommandPaletteSearchIndex::makeEntry(const SavedCommand& command,
                                                                      std::vector<std::string> ports) {
    Entry entry{command, std::move(ports), {}, {}};
    std::vector<std::string> texts{command.alias.value_or(""), command.displayTitle(), std::string(command.folderName()),
                                   command.workingDirectory, command.command};
    texts.insert(texts.end(), entry.ports.begin(), entry.ports.end());
    for (std::string& text : texts) {
        std::string normalized = SearchTextMatcher::normalized(text);
        entry.values.push_back({std::move(text), std::move(normalized)});
    }
    entry.worthTrying.resize(entry.values.size());
    for (std::size_t i = 0; i < entry.values.size(); ++i) {
        auto same = [&](const FoldedText& earlier) { return earlier.text == entry.values[i].text; };
        entry.worthTrying[i] =
            !entry.values[i].text.empty() && std::none_of(entry.values.begin(), entry.values.begin() + i, same);
    }
    return entry;
}

void CommandPaletteSearchIndex::update(const std::vector<SavedCommand>& commands, const PortStrings& portStrings) {
    std::vector<Uuid> previousOrder;
    std::unordered_map<Uuid, Entry> previous;
    for (Entry& entry : entries_) {
        previousOrder.push_back(entry.command.id);
        previous.try_emplace(entry.command.id, std::move(entry));
    }
    bool changed = commands.size() != previousOrder.size();
    std::vector<Entry> entries;
    entries.reserve(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const SavedCommand& command = commands[i];
        std::vector<std::string> ports = portStrings(command);
        auto kept = previous.find(command.id);
        if (kept != previous.end() && kept->second.command == command && kept->second.ports == ports) {
            entries.push_back(std::move(kept->second));
            previous.erase(kept);
        } else {
            entries.push_back(makeEntry(command, std::move(ports)));
            changed = true;
        }
        // A moved command changes the order in which equal scores are listed.
        changed = changed || i >= previousOrder.size() || previousOrder[i] != command.id;
    }
    entries_ = std::move(entries);
    if (changed) ++generation_;
}

bool CommandPaletteSearchIndex::matches(const Entry& entry, const SearchQuery& query) {
    for (const SearchTerm& term : query.terms()) {
        bool matched = false;
        for (std::size_t i = 0; i < entry.values.size() && !matched; ++i) {
            matched = entry.worthTrying[i] && term.matches(entry.values[i].text, entry.values[i].normalized);
        }
        if (!matched) return false;
    }
    return true;
}

CommandPaletteSearch::Score CommandPaletteSearchIndex::score(const Entry& entry, const SearchQuery& query) {
    auto best = [&](const SearchTerm& term, std::initializer_list<std::size_t> fixed, bool withPorts) {
        int result = 0;
        auto consider = [&](std::size_t i) {
            if (result < 3 && !entry.values[i].text.empty()) {
                result = std::max(result, term.score(entry.values[i].text, entry.values[i].normalized));
            }
        };
        for (std::size_t i : fixed) consider(i);
        if (withPorts) {
            for (std::size_t i = kFirstPort; i < entry.values.size(); ++i) consider(i);
        }
        return result;
    };
    CommandPaletteSearch::Score total;
    for (const SearchTerm& term : query.terms()) {
        total.name += best(term, {kAlias, kFolderName}, false);
        total.body += best(term, {kCommandLine, kFolder}, true);
    }
    return total;
}

const std::vector<CommandPaletteSearchIndex::Ranked>& CommandPaletteSearchIndex::ranking(const std::string& query) {
    if (rankedGeneration_ == generation_ && rankedQuery_ == query) return ranked_;
    ranked_.clear();
    const SearchQuery prepared(query);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!prepared.hasTerms()) {
            ranked_.push_back({i, {}});
        } else if (matches(entries_[i], prepared)) {
            ranked_.push_back({i, score(entries_[i], prepared)});
        }
    }
    std::stable_sort(ranked_.begin(), ranked_.end(), [](const Ranked& a, const Ranked& b) {
        return CommandPaletteSearch::ranksBefore(a.score, b.score);
    });
    rankedQuery_ = query;
    rankedGeneration_ = generation_;
    return ranked_;
}

std::vector<SavedCommand> CommandPaletteSearchIndex::filtered(const std::string& query, const Scope& inScope) {
    std::vector<SavedCommand> result;
    for (const Ranked& ranked : ranking(query)) {
        const SavedCommand& command = entries_[ranked.entry].command;
        if (!inScope || inScope(command)) result.push_back(command);
    }
    return result;
}

std::vector<CommandPaletteItem> CommandPaletteSearchIndex::items(const std::string& query, bool includeTabs,
                                                                 const Scope& inScope) {
    return CommandPaletteSearch::joined(filtered(query, inScope), query, includeTabs);
}

std::vector<SavedWorkspace> CommandPaletteSearchIndex::workspacesWithMatches(const std::vector<SavedWorkspace>& workspaces,
                                                                             const std::string& query) {
    if (trimmed(query).empty()) return workspaces;
    std::unordered_set<Uuid> ids;
    for (const Ranked& ranked : ranking(query)) ids.insert(entries_[ranked.entry].command.id);
    return CommandPaletteSearch::workspacesHolding(workspaces, ids);
}

}  // namespace tavrin
