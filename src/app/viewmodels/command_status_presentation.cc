/*
 * Maps a run state to the status dot's CSS class, tooltip and spoken label, and builds the git
 * branch badge's texts.
 */
#include "app/viewmodels/command_status_presentation.h"

namespace tavrin {

StatusDotPresentation statusDotPresentation(app::CommandRuntimeState state) {
    auto make = [](std::string cssClass, std::string text) {
        // The spoken label is always the tooltip text with "Status: " in front, e.g. "Status:
        // Running".
        return StatusDotPresentation{std::move(cssClass), text, "Status: " + text};
    };
    switch (state) {
    case app::CommandRuntimeState::idle: return make("idle", "Idle");
    case app::CommandRuntimeState::starting: return make("starting", "Starting\u2026");
    case app::CommandRuntimeState::running: return make("running", "Running");
    case app::CommandRuntimeState::stopping: return make("stopping", "Stopping\u2026");
    }
    // Reached only by a value outside the enum, which shows as idle.
    return make("idle", "Idle");
}

std::string gitBranchHelpText(const std::string& branch) { return "On branch " + branch; }

std::string gitBranchAccessibilityLabel(const std::string& branch) { return "Git branch " + branch; }

}  // namespace tavrin
