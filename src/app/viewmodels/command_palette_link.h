#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "app/models/command_list_filter.h"
#include "core/uuid.h"

namespace tavrin {

// A "tavrin" deep link: show a command, edit a command, or show a section of
// the main window. A link only names things; it never runs anything and
// never checks that the command exists.
struct CommandPaletteLink {
    struct Open {
        Uuid id;
        friend bool operator==(const Open&, const Open&) = default;
    };
    struct Edit {
        Uuid id;
        friend bool operator==(const Edit&, const Edit&) = default;
    };
    // Dashboard, ports or settings; never the detail section.
    struct Tab {
        CommandListFilter section;
        friend bool operator==(const Tab&, const Tab&) = default;
    };

    std::variant<Open, Edit, Tab> value;

    // Exactly tavrin://open/<UUID>, tavrin://edit/<UUID> and
    // tavrin://tab/{dashboard,ports,settings}, read from the raw text: at most
    // 2,048 characters, all of them allowed in a URL; scheme, host and section
    // compared exactly; no user, password, port, query or fragment, not even
    // empty ones; a host written literally; the path percent-decoded (to
    // UTF-8 without control characters) and split at "/", empty segments
    // dropped, exactly one left. Anything else gives none, silently.
    static std::optional<CommandPaletteLink> parse(std::string_view url);

    friend bool operator==(const CommandPaletteLink&, const CommandPaletteLink&) = default;
};

}  // namespace tavrin
