/*
 * Keeps one modal window per sheet kind in step with a field of `MainWindowSheetState`. Each
 * field's change runs `update`, which builds the window through `make` when the field is set and
 * closes it when the field is cleared. Any hide, whether from the user or from `update`, reaches
 * `closed`, which retires the window, frees it on the next idle pass and clears the field through
 * `reset`. `showing` reports only visible windows, and the typed accessors and `topmostWindow`
 * rely on it.
 */
#include "app/views/window/main_window_sheets.h"

#include <glibmm/main.h>

namespace tavrin {

MainWindowSheets::MainWindowSheets(Gtk::Window& window, MainWindowSheetState& state,
                                   MainWindowWorkspaceOperations& workspaces)
    : window_(window), state_(state), workspaces_(workspaces) {
    // Each watched field re-runs `update` for its own kind only. The connections are kept so the
    // destructor can cut them.
    auto watch = [this](auto& field, Kind kind) {
        connections_.push_back(field.signalChanged().connect([this, kind] { update(kind); }));
    };
    watch(state_.isAddingCommand, addCommand);
    watch(state_.commandToEdit, editCommand);
    watch(state_.isCreatingWorkspace, newWorkspace);
    watch(state_.workspaceToRename, renameWorkspace);
    watch(state_.isConfirmingWorkspaceRemoval, workspaceRemoval);
    watch(state_.isConfirmingCommandDeletion, commandDeletion);
    // Fields already set when the sheets are created present their windows at once, without
    // waiting for a change.
    for (int kind = 0; kind < kinds; ++kind) update(static_cast<Kind>(kind));
}

MainWindowSheets::~MainWindowSheets() {
    // Disconnecting first means later field changes no longer reach `update` on a destroyed
    // object.
    for (auto& connection : connections_) connection.disconnect();
    for (auto& window : windows_) {
        if (window) window->hide();
    }
}

bool MainWindowSheets::wanted(Kind kind) const {
    switch (kind) {
        case addCommand: return state_.isAddingCommand.get();
        case editCommand: return state_.commandToEdit.get().has_value();
        case newWorkspace: return state_.isCreatingWorkspace.get();
        case renameWorkspace: return state_.workspaceToRename.get().has_value();
        case workspaceRemoval: return state_.isConfirmingWorkspaceRemoval.get();
        case commandDeletion: return state_.isConfirmingCommandDeletion.get();
        case kinds: break;
    }
    return false;
}

void MainWindowSheets::reset(Kind kind) {
    switch (kind) {
        case addCommand: state_.isAddingCommand.set(false); break;
        case editCommand: state_.commandToEdit.set(std::nullopt); break;
        case newWorkspace: state_.isCreatingWorkspace.set(false); break;
        case renameWorkspace: state_.workspaceToRename.set(std::nullopt); break;
        case workspaceRemoval: state_.isConfirmingWorkspaceRemoval.set(false); break;
        case commandDeletion: state_.isConfirmingCommandDeletion.set(false); break;
        case kinds: break;
    }
}

// `update` calls this only while `wanted(kind)` is true, so the edit and rename cases can
// dereference their optionals.
std::unique_ptr<Gtk::Window> MainWindowSheets::make(Kind kind) {
    auto& state = state_;
    auto& workspaces = workspaces_;
    switch (kind) {
        case addCommand:
            return std::make_unique<CommandEditorView>(
                std::nullopt, [&state](const std::string& folder, const std::string& command,
                                       const std::string& alias) { return state.saveNewCommand(folder, command, alias); });
        case editCommand: {
            // The command is copied when the sheet opens. The save therefore goes to that command
            // even if `commandToEdit` changes or clears in the meantime.
            auto edited = *state_.commandToEdit.get();
            return std::make_unique<CommandEditorView>(
                edited, [&state, edited](const std::string& folder, const std::string& command, const std::string& alias) {
                    return state.saveEditedCommand(edited, folder, command, alias);
                });
        }
        case newWorkspace:
            return std::make_unique<WorkspaceNameView>(
                "New Workspace", "Create", "",
                [&workspaces](const std::string& name) { workspaces.createWorkspace(name); });
        case renameWorkspace: {
            auto renamed = *state_.workspaceToRename.get();
            return std::make_unique<WorkspaceNameView>(
                "Rename Workspace", "Rename", renamed.name,
                [&workspaces, renamed](const std::string& name) { workspaces.renameWorkspace(renamed, name); });
        }
        case workspaceRemoval:
            return std::make_unique<DeletionConfirmationDialog>(
                &window_, state_.workspaceRemovalConfirmation(), [&workspaces] { workspaces.deletePendingWorkspace(); });
        case commandDeletion:
            return DeletionConfirmationDialog::forCommand(&window_, state_.commandPendingDeletion.get(),
                                                          [&state] { state.deletePendingCommand(); });
        case kinds: break;
    }
    return nullptr;
}

void MainWindowSheets::update(Kind kind) {
    auto& slot = windows_[kind];
    // A field cleared while its window shows closes that window. The resulting hide runs `closed`,
    // whose `reset` finds the field already cleared.
    if (!wanted(kind)) {
        if (slot && slot->get_visible()) slot->close();
        return;
    }
    // A field set again while its window shows keeps that window instead of opening a second one.
    if (slot && slot->get_visible()) return;
    // A hidden leftover window is retired rather than reused, so each opening builds a fresh sheet
    // from the current field.
    if (slot) retired_.push_back(std::move(slot));
    slot = make(kind);
    slot->set_transient_for(window_);
    slot->set_modal(true);
    auto* shown = slot.get();
    // The raw pointer lets `closed` tell this window's hide apart from the hide of a window it has
    // since replaced.
    slot->signal_hide().connect([this, kind, shown] { closed(kind, shown); });
    slot->present();
}

void MainWindowSheets::closed(Kind kind, Gtk::Window* window) {
    auto& slot = windows_[kind];
    // A hide from a window no longer in the slot is ignored, so it can't clear the field that its
    // replacement is showing.
    if (slot.get() != window) return;
    retired_.push_back(std::move(slot));
    std::weak_ptr<bool> alive = alive_;
    // The hide signal is still running on this window, so the window is freed on the next idle
    // pass. The weak pointer skips the clearing if this object died first.
    Glib::signal_idle().connect_once([this, alive] {
        if (alive.lock()) retired_.clear();
    });
    // The slot is emptied before the reset, so the `update` that the reset triggers finds no
    // window to close.
    reset(kind);
}

Gtk::Window* MainWindowSheets::showing(Kind kind) {
    auto& slot = windows_[kind];
    return slot && slot->get_visible() ? slot.get() : nullptr;
}

CommandEditorView* MainWindowSheets::addEditor() { return dynamic_cast<CommandEditorView*>(showing(addCommand)); }
CommandEditorView* MainWindowSheets::editEditor() { return dynamic_cast<CommandEditorView*>(showing(editCommand)); }
WorkspaceNameView* MainWindowSheets::newWorkspaceSheet() {
    return dynamic_cast<WorkspaceNameView*>(showing(newWorkspace));
}
WorkspaceNameView* MainWindowSheets::renameSheet() { return dynamic_cast<WorkspaceNameView*>(showing(renameWorkspace)); }
DeletionConfirmationDialog* MainWindowSheets::workspaceRemovalDialog() {
    return dynamic_cast<DeletionConfirmationDialog*>(showing(workspaceRemoval));
}
DeletionConfirmationDialog* MainWindowSheets::commandDeletionDialog() {
    return dynamic_cast<DeletionConfirmationDialog*>(showing(commandDeletion));
}

Gtk::Window& MainWindowSheets::topmostWindow() {
    // The dialogs sit over any sheet, so they come first.
    for (Kind kind : {commandDeletion, workspaceRemoval, renameWorkspace, newWorkspace, editCommand, addCommand}) {
        if (auto* window = showing(kind)) return *window;
    }
    return window_;
}

}  // namespace tavrin
