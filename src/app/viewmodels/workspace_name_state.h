#pragma once

#include <functional>
#include <string>

namespace tavrin {

// The rules of the small sheet that names a new workspace or renames one. It
// knows nothing of workspaces: it hands the trimmed name to its host.
class WorkspaceNameState {
public:
    using Save = std::function<void(const std::string& name)>;
    using Dismiss = std::function<void()>;

    WorkspaceNameState(std::string title, std::string actionTitle, std::string initialName, Save save,
                       Dismiss dismiss = {});

    const std::string& title() const { return title_; }
    const std::string& actionTitle() const { return actionTitle_; }

    // The field's text; starts as the initial name.
    std::string name;

    // False while the name is blank after trimming.
    bool canSave() const;
    // Saves the trimmed name and dismisses the sheet; a blank name does
    // nothing. Once dismissed it never saves again, so one Return reaching
    // both the field and the default button creates one workspace.
    void saveAndDismiss();
    // Closing without saving (Cancel, Escape, the host).
    void dismiss();
    bool isDismissed() const { return dismissed_; }

private:
    std::string title_;
    std::string actionTitle_;
    Save save_;
    Dismiss dismiss_;
    bool dismissed_ = false;
};

}  // namespace tavrin
