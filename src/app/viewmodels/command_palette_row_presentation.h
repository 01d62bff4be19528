#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/models/command_list_filter.h"
#include "app/models/command_runtime_state.h"
#include "app/viewmodels/command_palette_action.h"
#include "core/detected_endpoint.h"

namespace tavrin {

// The rules of the palette's rows that need no widget: which fill a row
// shows, how an action row marks deletion, what a tab row reads, and when a
// command row shows its ports.
class CommandPaletteRowPresentation {
public:
    CommandPaletteRowPresentation() = delete;

    enum class Fill { none, hovered, selected, destructiveSelected };

    // Selected wins over hovered; a selected row asking to confirm a
    // deletion is red.
    static Fill fill(bool isSelected, bool isHovered, bool isDeletionConfirmation = false);
    static std::string_view fillCssClass(Fill fill);

    struct ActionLook {
        bool redTile = false;   // the destructive action, at every level
        bool redTitle = false;  // only while confirming a deletion
        bool chevron = false;   // the action that opens a submenu
        friend bool operator==(const ActionLook&, const ActionLook&) = default;
    };
    static ActionLook actionLook(CommandPaletteAction action, bool isDeletionConfirmation);

    struct TabRow {
        std::string title;
        std::string symbol;
        std::string subtitle;
        std::string accessibilityLabel;
        friend bool operator==(const TabRow&, const TabRow&) = default;
    };
    static TabRow tabRow(CommandListFilter tab);

    // The endpoints a command row shows: its own while it runs, else none.
    static std::vector<DetectedEndpoint> shownEndpoints(app::CommandRuntimeState state,
                                                        const std::vector<DetectedEndpoint>& endpoints);
};

}  // namespace tavrin
