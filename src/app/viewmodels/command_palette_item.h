#pragma once

#include <functional>
#include <string>
#include <variant>

#include "app/models/command_list_filter.h"
#include "app/models/open_in_application.h"
#include "app/viewmodels/command_palette_action.h"
#include "core/saved_command.h"

namespace tavrin {

// One entry of the palette's list. Its text id keys the selection and the row
// frames; equality compares the whole payload, so an item for a command that
// was edited differs from the old one while keeping its id.
struct CommandPaletteItem {
    struct Command {
        SavedCommand command;
        friend bool operator==(const Command&, const Command&) = default;
    };
    struct Tab {
        CommandListFilter tab;
        friend bool operator==(const Tab&, const Tab&) = default;
    };
    struct Action {
        CommandPaletteAction action;
        SavedCommand command;
        friend bool operator==(const Action&, const Action&) = default;
    };
    struct Application {
        OpenInApplication application;
        SavedCommand command;
        friend bool operator==(const Application&, const Application&) = default;
    };
    // Between the command results and the tab results.
    struct Separator {
        friend bool operator==(Separator, Separator) = default;
    };

    std::variant<Command, Tab, Action, Application, Separator> value;

    static CommandPaletteItem command(SavedCommand command) { return {Command{std::move(command)}}; }
    static CommandPaletteItem tab(CommandListFilter tab) { return {Tab{tab}}; }
    static CommandPaletteItem action(CommandPaletteAction action, SavedCommand command) {
        return {Action{action, std::move(command)}};
    }
    static CommandPaletteItem application(OpenInApplication application, SavedCommand command) {
        return {Application{std::move(application), std::move(command)}};
    }
    static CommandPaletteItem separator() { return {Separator{}}; }

    // "command-<ID>", "tab-<section>", "action-<ID>-<action>",
    // "application-<ID>-<identifier>" or "separator"; ids upper-case.
    std::string id() const;

    friend bool operator==(const CommandPaletteItem&, const CommandPaletteItem&) = default;
};

}  // namespace tavrin

template <>
struct std::hash<tavrin::CommandPaletteItem> {
    std::size_t operator()(const tavrin::CommandPaletteItem& item) const noexcept;
};
