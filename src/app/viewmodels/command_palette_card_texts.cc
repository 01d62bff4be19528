/*
 * Picks the palette card's texts by visiting the level's variant. The filter is consulted only at
 * the commands level, where it can change the placeholder, the empty state and the trailing hints.
 * Every function is a pure mapping from its arguments to fixed texts.
 */
#include "app/viewmodels/command_palette_card_texts.h"

#include "core/text.h"

namespace tavrin {
namespace {

bool isPorts(const CommandPaletteFilter& filter) {
    return std::holds_alternative<CommandPaletteFilter::Ports>(filter.value);
}

}  // namespace

// For example, the commands level with the Ports filter gives "Search ports", and the actions
// level gives "Search actions" whatever the filter.
std::string CommandPaletteCardTexts::searchPlaceholder(const CommandPaletteLevel& level,
                                                       const CommandPaletteFilter& filter) {
    struct Placeholder {
        const CommandPaletteFilter& filter;
        // With the Ports filter the commands level lists ports, hence the different placeholder.
        std::string operator()(const CommandPaletteLevel::Commands&) const {
            return isPorts(filter) ? "Search ports" : "Search commands";
        }
        std::string operator()(const CommandPaletteLevel::Actions&) const { return "Search actions"; }
        std::string operator()(const CommandPaletteLevel::Applications&) const { return "Search apps"; }
        std::string operator()(const CommandPaletteLevel::Deletion&) const { return "Confirm deletion"; }
    };
    return std::visit(Placeholder{filter}, level.value);
}

std::optional<std::string> CommandPaletteCardTexts::submenuTitle(const CommandPaletteLevel& level) {
    struct Title {
        std::optional<std::string> operator()(const CommandPaletteLevel::Commands&) const { return std::nullopt; }
        std::optional<std::string> operator()(const CommandPaletteLevel::Actions&) const { return "Actions"; }
        std::optional<std::string> operator()(const CommandPaletteLevel::Applications&) const { return "Open In"; }
        std::optional<std::string> operator()(const CommandPaletteLevel::Deletion&) const { return "Delete Command"; }
    };
    return std::visit(Title{}, level.value);
}

std::optional<std::string> CommandPaletteCardTexts::submenuCommandTitle(const CommandPaletteLevel& level) {
    // A level that carries no command gives none.
    if (const SavedCommand* command = level.command()) return command->displayTitle();
    return std::nullopt;
}

CommandPaletteCardTexts::EmptyState CommandPaletteCardTexts::emptyState(std::string_view query,
                                                                        const CommandPaletteLevel& level,
                                                                        const CommandPaletteFilter& filter) {
    // Only a blank query at the commands level gets a filter-specific text. For example, the query
    // "  " with the Running filter gives "Nothing Running", while the query "x" with the same
    // filter falls through to "No Results" with the commands description. The All and Ports
    // filters always fall through.
    if (trimmed(query).empty() && std::holds_alternative<CommandPaletteLevel::Commands>(level.value)) {
        if (std::holds_alternative<CommandPaletteFilter::Running>(filter.value)) {
            return {"Nothing Running", "play.circle", "Start a saved command to see it here."};
        }
        if (std::holds_alternative<CommandPaletteFilter::Workspace>(filter.value)) {
            return {"No Commands", "terminal", "This workspace has no saved commands."};
        }
    }
    struct Description {
        std::string operator()(const CommandPaletteLevel::Commands&) const {
            return "Try another name, command, path, port, or tab.";
        }
        std::string operator()(const CommandPaletteLevel::Actions&) const { return "Try another action."; }
        std::string operator()(const CommandPaletteLevel::Applications&) const { return "Try another app name."; }
        // Deletion lists nothing while a query is typed, so the description asks for the query to
        // be cleared.
        std::string operator()(const CommandPaletteLevel::Deletion&) const {
            return "Clear the search to confirm deletion.";
        }
    };
    return {"No Results", "magnifyingglass", std::visit(Description{}, level.value)};
}

// At the root level Esc dismisses the palette; at any sub-level it goes back one level.
std::vector<CommandPaletteShortcutHint> CommandPaletteCardTexts::leadingFooterHints(const CommandPaletteLevel& level) {
    const bool root = std::holds_alternative<CommandPaletteLevel::Commands>(level.value);
    return {CommandPaletteShortcutHint::make({"Esc"}, root ? "Dismiss" : "Back")};
}

// The trailing hints name what the Return key does at each level. With the Ports filter only the
// filter arrows are offered, without the Actions and Start/Stop hints.
std::vector<CommandPaletteShortcutHint> CommandPaletteCardTexts::trailingFooterHints(
    const CommandPaletteLevel& level, const CommandPaletteFilter& filter) {
    using Hint = CommandPaletteShortcutHint;
    struct Trailing {
        const CommandPaletteFilter& filter;
        std::vector<Hint> operator()(const CommandPaletteLevel::Commands&) const {
            if (isPorts(filter)) return {Hint::make({"←", "→"}, "Filter")};
            // The other platform's Command key is Ctrl here.
            return {Hint::make({"←", "→"}, "Filter"), Hint::make({"↵"}, "Actions"),
                    Hint::make({"Ctrl", "↵"}, "Start/Stop")};
        }
        std::vector<Hint> operator()(const CommandPaletteLevel::Actions&) const { return {Hint::make({"↵"}, "Run")}; }
        std::vector<Hint> operator()(const CommandPaletteLevel::Applications&) const {
            return {Hint::make({"↵"}, "Open")};
        }
        std::vector<Hint> operator()(const CommandPaletteLevel::Deletion&) const {
            return {Hint::make({"↵"}, "Delete")};
        }
    };
    return std::visit(Trailing{filter}, level.value);
}

}  // namespace tavrin
