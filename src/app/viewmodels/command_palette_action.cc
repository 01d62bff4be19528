/*
 * Gives each palette action its title, subtitle and symbol from one switch, answers its style
 * questions, and tests it against a search query term by term.
 */
#include "app/viewmodels/command_palette_action.h"

#include <string>

#include "core/search_text_matcher.h"
#include "core/text.h"

namespace tavrin {
namespace {

// The views point at string literals, so they stay valid after textsOf returns.
struct ActionTexts {
    std::string_view title;
    std::string_view subtitle;
    std::string_view symbolName;
};

ActionTexts textsOf(CommandPaletteAction action) {
    switch (action) {
        case CommandPaletteAction::openShell: return {"Open Shell", "Show this command's terminal", "terminal"};
        case CommandPaletteAction::edit: return {"Edit Command", "Change the name, folder, or command", "pencil"};
        case CommandPaletteAction::start: return {"Start", "Start this command", "play.fill"};
        case CommandPaletteAction::stop: return {"Stop", "Stop this command", "stop.fill"};
        case CommandPaletteAction::restart: return {"Restart", "Stop and start this command again", "arrow.clockwise"};
        case CommandPaletteAction::copyPath: return {"Copy Path", "Copy the working folder path", "doc.on.doc"};
        case CommandPaletteAction::openIn: return {"Open In", "Open the working folder in another app", "arrow.up.forward.app"};
        case CommandPaletteAction::deletion: return {"Delete Command", "Delete this command and its terminal data", "trash"};
    }
    // Reached only for a value outside the listed cases; every text is then empty.
    return {};
}

}  // namespace

std::string_view title(CommandPaletteAction action) { return textsOf(action).title; }
std::string_view subtitle(CommandPaletteAction action) { return textsOf(action).subtitle; }
std::string_view symbolName(CommandPaletteAction action) { return textsOf(action).symbolName; }
bool isDestructive(CommandPaletteAction action) { return action == CommandPaletteAction::deletion; }
bool opensSubmenu(CommandPaletteAction action) { return action == CommandPaletteAction::openIn; }

// Each term must appear somewhere in the text, in any order. A query with no terms gives true.
bool containsEveryTerm(std::string_view text, std::string_view query) {
    for (std::string_view term : SearchTextMatcher::searchTerms(query)) {
        if (!SearchTextMatcher::localizedCaseInsensitiveContains(text, term)) return false;
    }
    return true;
}

// A query that is blank after trimming matches every action. Title and subtitle are joined by a
// space, so a term may come from either one. For example, "stop" matches the stop action by its
// title and the restart action by its subtitle "Stop and start this command again".
bool matches(CommandPaletteAction action, std::string_view query) {
    const std::string trimmedQuery = trimmed(query);
    if (trimmedQuery.empty()) return true;
    const ActionTexts texts = textsOf(action);
    return containsEveryTerm(std::string(texts.title) + " " + std::string(texts.subtitle), trimmedQuery);
}

}  // namespace tavrin
