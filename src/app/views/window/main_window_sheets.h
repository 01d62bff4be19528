#pragma once

#include <memory>
#include <vector>

#include <gtkmm/window.h>

#include "app/viewmodels/main_window_sheet_state.h"
#include "app/viewmodels/main_window_workspace_operations.h"
#include "app/views/common/deletion_confirmation_dialog.h"
#include "app/views/editor/command_editor_view.h"
#include "app/views/window/workspace_name_view.h"

namespace tavrin {

// Presents the main window's sheets and confirmations over `window` while
// their fields in `state` are set: the add and edit sheets, the new-workspace
// and rename sheets, and the two deletion confirmations. Closing one by any
// means resets its field; resetting the field closes it.
class MainWindowSheets {
public:
    MainWindowSheets(Gtk::Window& window, MainWindowSheetState& state, MainWindowWorkspaceOperations& workspaces);
    ~MainWindowSheets();
    MainWindowSheets(const MainWindowSheets&) = delete;
    MainWindowSheets& operator=(const MainWindowSheets&) = delete;

    // The sheets and dialogs while they show.
    CommandEditorView* addEditor();
    CommandEditorView* editEditor();
    WorkspaceNameView* newWorkspaceSheet();
    WorkspaceNameView* renameSheet();
    DeletionConfirmationDialog* workspaceRemovalDialog();
    DeletionConfirmationDialog* commandDeletionDialog();
    // Where an alert goes: the sheet or dialog showing, else the main window.
    Gtk::Window& topmostWindow();

private:
    enum Kind { addCommand, editCommand, newWorkspace, renameWorkspace, workspaceRemoval, commandDeletion, kinds };

    // Shows or closes the window of `kind` after its field changed.
    void update(Kind kind);
    bool wanted(Kind kind) const;
    std::unique_ptr<Gtk::Window> make(Kind kind);
    void reset(Kind kind);
    void closed(Kind kind, Gtk::Window* window);
    Gtk::Window* showing(Kind kind);

    Gtk::Window& window_;
    MainWindowSheetState& state_;
    MainWindowWorkspaceOperations& workspaces_;
    std::unique_ptr<Gtk::Window> windows_[kinds];
    // Closed windows may still be emitting; they go once the loop is idle.
    std::vector<std::unique_ptr<Gtk::Window>> retired_;
    std::vector<sigc::connection> connections_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tavrin
