#pragma once

#include <variant>

#include "core/saved_command.h"

namespace tavrin {

// What the palette shows: the ranked commands and tabs, one command's actions,
// the applications its folder can be opened in, or the confirmation before it
// is deleted. Levels with a command are equal only when the whole saved
// command is (not just its id).
struct CommandPaletteLevel {
    struct Commands {
        friend bool operator==(Commands, Commands) = default;
    };
    struct Actions {
        SavedCommand command;
        friend bool operator==(const Actions&, const Actions&) = default;
    };
    struct Applications {
        SavedCommand command;
        friend bool operator==(const Applications&, const Applications&) = default;
    };
    struct Deletion {
        SavedCommand command;
        friend bool operator==(const Deletion&, const Deletion&) = default;
    };

    std::variant<Commands, Actions, Applications, Deletion> value;

    static CommandPaletteLevel commands() { return {Commands{}}; }
    static CommandPaletteLevel actions(SavedCommand command) { return {Actions{std::move(command)}}; }
    static CommandPaletteLevel applications(SavedCommand command) { return {Applications{std::move(command)}}; }
    static CommandPaletteLevel deletion(SavedCommand command) { return {Deletion{std::move(command)}}; }

    // The level's command; null at the root level.
    const SavedCommand* command() const;

    friend bool operator==(const CommandPaletteLevel&, const CommandPaletteLevel&) = default;
};

}  // namespace tavrin
