/*
 * Turns a row's state into what the view draws. It chooses a background fill, with selection above
 * hover, and maps it to a style class. It also gives an action's destructive and submenu flags, a
 * section row's title, symbol name and captions, and the endpoints, kept only while the command
 * runs.
 */
#include "app/viewmodels/command_palette_row_presentation.h"

#include "app/viewmodels/command_palette_search.h"

namespace tavrin {

CommandPaletteRowPresentation::Fill CommandPaletteRowPresentation::fill(bool isSelected, bool isHovered,
                                                                        bool isDeletionConfirmation) {
    // Selection wins over hover, and the destructive fill appears only on a selected row of the
    // deletion confirmation; an unselected row there is hovered or plain.
    if (isSelected) return isDeletionConfirmation ? Fill::destructiveSelected : Fill::selected;
    return isHovered ? Fill::hovered : Fill::none;
}

std::string_view CommandPaletteRowPresentation::fillCssClass(Fill fill) {
    switch (fill) {
        case Fill::none: return "";
        case Fill::hovered: return "hovered";
        case Fill::selected: return "selected";
        case Fill::destructiveSelected: return "destructive-selected";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

CommandPaletteRowPresentation::ActionLook CommandPaletteRowPresentation::actionLook(CommandPaletteAction action,
                                                                                    bool isDeletionConfirmation) {
    return {isDestructive(action), isDeletionConfirmation, opensSubmenu(action)};
}

CommandPaletteRowPresentation::TabRow CommandPaletteRowPresentation::tabRow(CommandListFilter tab) {
    std::string title(CommandPaletteSearch::tabTitle(tab));
    std::string symbol;
    switch (tab) {
        case CommandListFilter::dashboard: symbol = "tablecells"; break;
        case CommandListFilter::detail: symbol = "rectangle.split.2x1"; break;
        case CommandListFilter::ports: symbol = "network"; break;
        case CommandListFilter::settings: symbol = "gearshape"; break;
    }
    // The subtitle repeats the section's title as given by the search, prefixed with "Go to ".
    return {title, symbol, "Switch tab", "Go to " + title};
}

std::vector<DetectedEndpoint> CommandPaletteRowPresentation::shownEndpoints(
    app::CommandRuntimeState state, const std::vector<DetectedEndpoint>& endpoints) {
    // Any state other than running yields an empty list, whatever endpoints were detected.
    if (state != app::CommandRuntimeState::running) return {};
    return endpoints;
}

}  // namespace tavrin
