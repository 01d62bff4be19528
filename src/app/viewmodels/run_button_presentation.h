#pragma once

#include <string>

#include "app/models/command_runtime_state.h"

namespace tavrin {

// What a click on the run button does in a state.
enum class RunButtonAction { none, start, stop };

// The run button in a state: its symbol, the CSS class giving its colours
// (the hover opacities live in the stylesheet), its tooltip and spoken label,
// and whether it takes clicks.
struct RunButtonPresentation {
    std::string symbol;
    std::string cssClass;
    std::string helpText;
    bool enabled = false;
    RunButtonAction action = RunButtonAction::none;
};

RunButtonPresentation runButtonPresentation(app::CommandRuntimeState state);

}  // namespace tavrin
