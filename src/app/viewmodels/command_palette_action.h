#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "app/models/raw_value_enum.h"

namespace tavrin {

// One thing the palette can do with a command, in the order the palette
// offers them. Texts and symbols depend on the action alone.
enum class CommandPaletteAction { openShell, edit, start, stop, restart, copyPath, openIn, deletion };

template <>
struct RawValues<CommandPaletteAction> {
    static constexpr std::array<std::pair<CommandPaletteAction, std::string_view>, 8> table{{
        {CommandPaletteAction::openShell, "openShell"},
        {CommandPaletteAction::edit, "edit"},
        {CommandPaletteAction::start, "start"},
        {CommandPaletteAction::stop, "stop"},
        {CommandPaletteAction::restart, "restart"},
        {CommandPaletteAction::copyPath, "copyPath"},
        {CommandPaletteAction::openIn, "openIn"},
        {CommandPaletteAction::deletion, "delete"},
    }};
};

std::string_view title(CommandPaletteAction action);
std::string_view subtitle(CommandPaletteAction action);
// A symbol name of the icon table.
std::string_view symbolName(CommandPaletteAction action);
// Drawn in the destructive style: delete only.
bool isDestructive(CommandPaletteAction action);
// Leads to the applications level instead of acting: open-in only.
bool opensSubmenu(CommandPaletteAction action);

// The action's own query test: every term of the trimmed query is held by
// "title subtitle", case ignored and accents significant; a blank query
// matches. No folding of punctuation, no score.
bool matches(CommandPaletteAction action, std::string_view query);

// Whether every term of the query is held by the text, by the same rule.
bool containsEveryTerm(std::string_view text, std::string_view query);

}  // namespace tavrin
