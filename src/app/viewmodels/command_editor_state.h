#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/saved_command.h"

namespace tavrin {

// The rules of the add and edit sheet: its texts, its three fields and when it
// may save. It stores nothing: the host's callback does the saving (and the
// real validation) and says whether the sheet may close.
class CommandEditorState {
public:
    // Working directory, command line, alias, exactly as typed; true when saved.
    using SaveCommand =
        std::function<bool(const std::string& workingDirectory, const std::string& command, const std::string& alias)>;

    // Editing `command` when one is given, else adding (the folder starts as
    // `homeFolder`, by default the user's home).
    CommandEditorState(std::optional<SavedCommand> command, SaveCommand saveCommand);
    CommandEditorState(std::optional<SavedCommand> command, SaveCommand saveCommand, std::string homeFolder);

    const std::optional<SavedCommand>& savedCommand() const { return savedCommand_; }
    bool isEditing() const { return savedCommand_.has_value(); }
    // "Add Command" / "Edit Command" and the confirm button's "Add" / "Save".
    std::string title() const;
    std::string confirmTitle() const;

    std::string alias;
    std::string workingDirectory;
    std::string command;

    // Folder and command both non-blank after trimming; the alias never counts.
    bool canSave() const;
    // The "pnpm dev" placeholder shows only over an exactly empty command.
    bool showsCommandPlaceholder() const { return command.empty(); }

    // Hands the three texts to the callback once, if `canSave`; true when it
    // saved, after which the sheet is dismissed and nothing saves again.
    bool save();
    bool isDismissed() const { return dismissed_; }

    // Where the folder panel starts: the normalized field, when that names an
    // existing folder.
    std::optional<std::string> folderPanelStart() const;

private:
    std::optional<SavedCommand> savedCommand_;
    SaveCommand saveCommand_;
    bool dismissed_ = false;
};

}  // namespace tavrin
