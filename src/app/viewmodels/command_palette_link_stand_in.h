#pragma once

// Stand-in for the palette's deep-link parser, which is built separately with
// the same interface in command_palette_link.h: when that lands, delete this
// file and its .cc and include the real header instead.

#include <optional>
#include <string_view>
#include <variant>

#include "app/models/command_list_filter.h"
#include "core/uuid.h"

namespace tavrin {

// A "tavrin" deep link: show a command, edit a command, or show a section of
// the main window. It only names things; it never runs anything.
struct CommandPaletteLink {
    struct Open {
        Uuid id;
        friend bool operator==(const Open&, const Open&) = default;
    };
    struct Edit {
        Uuid id;
        friend bool operator==(const Edit&, const Edit&) = default;
    };
    struct Tab {
        CommandListFilter section;
        friend bool operator==(const Tab&, const Tab&) = default;
    };

    std::variant<Open, Edit, Tab> value;

    // Stand-in rule: exactly "tavrin://open/<UUID>", "tavrin://edit/<UUID>"
    // or "tavrin://tab/" followed by "dashboard", "ports" or "settings";
    // anything else gives none.
    static std::optional<CommandPaletteLink> parse(std::string_view url);

    friend bool operator==(const CommandPaletteLink&, const CommandPaletteLink&) = default;
};

}  // namespace tavrin
