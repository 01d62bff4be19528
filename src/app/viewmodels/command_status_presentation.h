#pragma once

#include <string>

#include "app/models/command_runtime_state.h"

namespace tavrin {

// How the status dot shows a run state: the CSS class giving its colour, the
// state's name (its tooltip) and what a screen reader says.
struct StatusDotPresentation {
    std::string cssClass;
    std::string stateText;
    std::string accessibilityLabel;
};

StatusDotPresentation statusDotPresentation(app::CommandRuntimeState state);

// The git branch badge's tooltip and spoken label; the name itself is shown
// unchanged.
std::string gitBranchHelpText(const std::string& branch);
std::string gitBranchAccessibilityLabel(const std::string& branch);

}  // namespace tavrin
