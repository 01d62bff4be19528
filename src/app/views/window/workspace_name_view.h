#pragma once

#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include "app/viewmodels/workspace_name_state.h"

namespace tavrin {

// The small sheet that names a new workspace or renames one: a title, the
// name field, an explanatory line, Cancel and the confirm button. It hands the
// trimmed name to `save` and closes (hides) itself; hosts watch `signal_hide`.
class WorkspaceNameView : public Gtk::Window {
public:
    WorkspaceNameView(const std::string& title, const std::string& actionTitle, const std::string& initialName,
                      WorkspaceNameState::Save save);

    const WorkspaceNameState& state() const { return state_; }
    // What the confirm button and Return do.
    void saveAndDismiss() { state_.saveAndDismiss(); }

    Gtk::Label& titleLabel() { return title_; }
    Gtk::Entry& nameField() { return name_; }
    Gtk::Button& cancelButton() { return cancel_; }
    Gtk::Button& confirmButton() { return confirm_; }

private:
    void nameChanged();

    WorkspaceNameState state_;
    Gtk::Box content_{Gtk::Orientation::VERTICAL, 12};
    Gtk::Label title_;
    Gtk::Entry name_;
    Gtk::Label explanation_{"Workspaces group saved commands without moving or deleting them."};
    Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Button cancel_{"Cancel"};
    Gtk::Button confirm_;
};

}  // namespace tavrin
