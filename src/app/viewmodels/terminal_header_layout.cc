/*
 * Maps a measured header width to one of four densities and a density to the header elements it
 * shows. Each density starts from the full layout's default fields and changes only the ones its
 * case sets, so full is the defaults unchanged.
 */
#include "app/viewmodels/terminal_header_layout.h"

namespace tavrin {

TerminalHeaderDensity TerminalHeaderLayout::density(double width) {
    // Comparisons with NaN are false, so it falls through to minimal.
    if (width >= 760) return TerminalHeaderDensity::full;
    // Example: a width of 650 fails the 760 test but passes 600, so it is regular.
    if (width >= 600) return TerminalHeaderDensity::regular;
    if (width >= 470) return TerminalHeaderDensity::compact;
    return TerminalHeaderDensity::minimal;
}

TerminalHeaderLayout TerminalHeaderLayout::of(TerminalHeaderDensity density) {
    TerminalHeaderLayout layout;
    switch (density) {
    case TerminalHeaderDensity::full:
        break;
    case TerminalHeaderDensity::regular:
        layout.commandLineMaxWidth = kRegularCommandLineWidth;
        layout.showsSpacer = true;
        break;
    case TerminalHeaderDensity::compact:
        layout.identityTooltipIsCommandLine = true;
        layout.showsCommandLine = false;
        layout.showsSpacer = true;
        break;
    case TerminalHeaderDensity::minimal:
        layout.showsFolderLine = false;
        layout.identityTooltipIsCommandLine = true;
        layout.showsOpenInLabel = false;
        layout.showsCommandLine = false;
        layout.showsSpacer = true;
        break;
    }
    return layout;
}

// Compact and minimal hide the command line, so the tooltip carries it; full and regular show it,
// so the tooltip gives the folder instead.
std::string TerminalHeaderLayout::identityTooltip(const SavedCommand& command, TerminalHeaderDensity density) {
    return of(density).identityTooltipIsCommandLine ? command.command : command.workingDirectory;
}

}  // namespace tavrin
