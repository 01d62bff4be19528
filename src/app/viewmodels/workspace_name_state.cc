/*
 * Holds the sheet's text and hands the trimmed name to the host's save callback before dismissing.
 * One dismissed flag makes saving and dismissing happen at most once between them.
 */
#include "app/viewmodels/workspace_name_state.h"

#include "core/text.h"

namespace tavrin {

WorkspaceNameState::WorkspaceNameState(std::string title, std::string actionTitle, std::string initialName, Save save,
                                       Dismiss dismiss)
    : name(std::move(initialName)),
      title_(std::move(title)),
      actionTitle_(std::move(actionTitle)),
      save_(std::move(save)),
      dismiss_(std::move(dismiss)) {}

bool WorkspaceNameState::canSave() const { return !trimmed(name).empty(); }

void WorkspaceNameState::saveAndDismiss() {
    if (dismissed_) return;
    auto accepted = trimmed(name);
    // A blank name leaves dismissed_ unset, so the sheet stays open and a later edit can still
    // save.
    if (accepted.empty()) return;
    dismissed_ = true;
    if (save_) save_(accepted);
    if (dismiss_) dismiss_();
}

void WorkspaceNameState::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    if (dismiss_) dismiss_();
}

}  // namespace tavrin
