#pragma once

#include <string>

#include "core/saved_workspace.h"

namespace tavrin {

// The workspace operations the main window's sheets and confirmation end in.
// The main window implements them over its stored workspaces.
class MainWindowWorkspaceOperations {
public:
    virtual ~MainWindowWorkspaceOperations() = default;

    // A new workspace with exactly this (already trimmed) name.
    virtual void createWorkspace(const std::string& name) = 0;
    // Gives the workspace with that id the name; a vanished one is left alone.
    virtual void renameWorkspace(const SavedWorkspace& workspace, const std::string& name) = 0;
    // Deletes the workspace the removal confirmation is about; no command goes.
    virtual void deletePendingWorkspace() = 0;
};

}  // namespace tavrin
