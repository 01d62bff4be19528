/*
 * Maps each runtime state to its button's icon, state name, label, enabled flag and action;
 * starting and stopping both show an ellipsis, disabled and with no action.
 */
#include "app/viewmodels/run_button_presentation.h"

namespace tavrin {

RunButtonPresentation runButtonPresentation(app::CommandRuntimeState state) {
    switch (state) {
    case app::CommandRuntimeState::idle: return {"play.fill", "idle", "Start", true, RunButtonAction::start};
    case app::CommandRuntimeState::starting: return {"ellipsis", "starting", "Starting", false, RunButtonAction::none};
    case app::CommandRuntimeState::running: return {"stop.fill", "running", "Stop", true, RunButtonAction::stop};
    case app::CommandRuntimeState::stopping: return {"ellipsis", "stopping", "Stopping", false, RunButtonAction::none};
    }
    // Reached only for a value outside the four enumerators, which falls back to the idle button.
    return {"play.fill", "idle", "Start", true, RunButtonAction::start};
}

}  // namespace tavrin
