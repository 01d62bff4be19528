#pragma once

#include <optional>
#include <string>

#include "app/models/command_runtime_state.h"
#include "core/saved_command.h"

namespace tavrin {

// The terminal header's four layouts, widest first.
enum class TerminalHeaderDensity { full, regular, compact, minimal };

// Which of the header's elements a density shows, and the header's rules that
// follow from the command and its run state.
struct TerminalHeaderLayout {
    // The width assumed until the header has measured itself.
    static constexpr double kInitialWidth = 1080;
    static constexpr int kRegularCommandLineWidth = 180;

    // 760 and up full, 600 regular, 470 compact, below (or not a number) minimal.
    static TerminalHeaderDensity density(double width);
    static TerminalHeaderLayout of(TerminalHeaderDensity density);

    // The identity block's tooltip: the folder where the command line shows
    // beside it, else the command line.
    static std::string identityTooltip(const SavedCommand& command, TerminalHeaderDensity density);
    // Ports only while running; restart only while running.
    static bool showsPorts(app::CommandRuntimeState state) { return state == app::CommandRuntimeState::running; }
    static bool restartEnabled(app::CommandRuntimeState state) { return state == app::CommandRuntimeState::running; }

    bool showsFolderLine = true;
    bool identityTooltipIsCommandLine = false;
    bool showsOpenInLabel = true;
    bool showsCommandLine = true;
    // None: the command line takes the free width.
    std::optional<int> commandLineMaxWidth;
    bool showsSpacer = false;

    friend bool operator==(const TerminalHeaderLayout&, const TerminalHeaderLayout&) = default;
};

}  // namespace tavrin
