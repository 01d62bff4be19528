#pragma once

// Placeholder: the detail destination until the terminal pane is built;
// delete this file with it.

#include <functional>
#include <memory>
#include <optional>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/scoped_connection.h"

namespace tavrin {

// Placeholder. The selected command's title and command line with an "Edit"
// button, or "Select a Command".
class CommandWorkspaceView : public Gtk::Box {
public:
    CommandWorkspaceView(std::shared_ptr<CommandListModel> model, MainLoopRuntime& runtime,
                         std::function<void(const SavedCommand&)> editCommand);

    void setSelectedCommandID(std::optional<Uuid> id);
    const std::optional<Uuid>& selectedCommandID() const { return selectedCommandID_; }
    std::string title() const { return title_.get_text(); }

private:
    void render();
    std::optional<SavedCommand> selected() const;

    std::shared_ptr<CommandListModel> model_;
    std::function<void(const SavedCommand&)> editCommand_;
    std::optional<Uuid> selectedCommandID_;
    Gtk::Label title_;
    Gtk::Label commandLine_;
    Gtk::Button edit_{"Edit"};
    ScopedConnection commandsChanged_;
};

}  // namespace tavrin
