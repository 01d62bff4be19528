#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/models/command_display_mode.h"
#include "app/models/command_list_filter.h"
#include "app/models/command_sort_order.h"
#include "app/viewmodels/async_task.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/main_window_sheet_state.h"
#include "app/viewmodels/main_window_workspace_operations.h"
#include "app/viewmodels/observed.h"
#include "app/viewmodels/observed_settings_store.h"
#include "app/viewmodels/scoped_connection.h"
#include "core/saved_workspace.h"

namespace tavrin {

// The main window without its widgets: which destination shows, its stored
// layout and sort order, the workspaces it keeps in the settings, the drop
// handler of the sidebar's workspace rows, the rule that keeps the selected
// command among the visible ones, and the reactions that run that rule. The
// destination and the selected command belong to the application and are
// shared with the palette and links; the selected workspace is the window's
// own. Main loop only.
class MainWindowState : public MainWindowWorkspaceOperations {
public:
    static constexpr const char* kCommandDisplayModeKey = "commandDisplayMode";
    static constexpr const char* kSortOrderKey = "menuBarCommandSortOrder";
    static constexpr const char* kWorkspaceDataKey = "workspaceData";
    // Where a stored workspace list that no longer decodes goes, beside the
    // settings file, before a write replaces it.
    static constexpr const char* kUnreadableWorkspaceDataFile = "workspaceData.unreadable.json";
    static constexpr const char* kWorkspacePayloadPrefix = "workspace:";

    // Connects the change reactions, in this order: the command list (and its
    // first successful load), the detected endpoints, the destination, the
    // selected workspace, the sort order. `filter` and `selectedCommandID`
    // must outlive this.
    MainWindowState(std::shared_ptr<CommandListModel> model, std::shared_ptr<ObservedSettingsStore> settings,
                    Observed<std::optional<CommandListFilter>>& filter,
                    Observed<std::optional<Uuid>>& selectedCommandID);
    ~MainWindowState() override;
    MainWindowState(const MainWindowState&) = delete;
    MainWindowState& operator=(const MainWindowState&) = delete;

    CommandListModel& model() { return *model_; }
    const std::shared_ptr<CommandListModel>& sharedModel() const { return model_; }
    ObservedSettingsStore& settings() { return *settings_; }
    Observed<std::optional<CommandListFilter>>& filter() { return filter_; }
    Observed<std::optional<Uuid>>& selectedCommandID() { return selectedCommandID_; }
    MainWindowSheetState& sheets() { return sheets_; }

    Observed<std::optional<Uuid>> selectedWorkspaceID;
    Observed<bool> isShowingMCPSetup{false};

    // The content was shown for the first time: starts the monitoring loop
    // (it runs until this is destroyed) and runs the command-list reaction
    // once. Later calls do nothing.
    void contentShown();
    bool isMonitoring() const { return monitoringStarted_; }

    // The destination shown: no destination counts as the dashboard.
    CommandListFilter destination() const;
    // The sort button: on the dashboard and the detail destination.
    bool showsCommandSortControl() const;
    // The layout picker: on the dashboard only.
    bool showsLayoutPicker() const;

    // The stored settings; a stored text that names no case reads as the default.
    CommandDisplayMode commandDisplayMode() const;
    void setCommandDisplayMode(CommandDisplayMode mode);
    CommandSortOrder sortOrder() const;
    // custom, A–Z, Z–A, custom: the next order is stored at once.
    void cycleSortOrder();

    // The sidebar's commands: every command in the sort order.
    std::vector<SavedCommand> sortedCommands() const;
    // The dashboard's commands: the active filter's commands in the sort order.
    std::vector<SavedCommand> dashboardCommands() const;

    // Sets the selected command, then the destination to detail.
    void openCommand(const SavedCommand& command);

    // Workspaces, decoded afresh from the setting on every use; a stored value
    // that is not a list of workspaces reads as none.
    std::vector<SavedWorkspace> workspaces() const;
    std::optional<SavedWorkspace> selectedWorkspace() const;
    void createWorkspace(const std::string& name) override;
    void renameWorkspace(const SavedWorkspace& workspace, const std::string& name) override;
    void deletePendingWorkspace() override;
    // Drops the ids of commands that no longer exist from every workspace,
    // only while the command list came from a successful load.
    void reconcileWorkspaces();
    void selectFirstVisibleCommandIfNeeded();
    std::vector<SavedCommand> commandsForActiveFilter() const;
    std::vector<SavedCommand> workspaceFilteredCommands() const;
    void addCommand(const Uuid& commandID, const Uuid& workspaceID);
    void removeFromSelectedWorkspace(const SavedCommand& command);
    // Present only while a workspace is selected.
    std::function<void(const SavedCommand&)> removeFromWorkspaceAction();
    // Duplicates through the model; the copy joins the selected workspace.
    void duplicateCommand(const SavedCommand& command);
    // A payload dropped on a workspace row: "workspace:<id>" moves that
    // workspace to the target's place; a command id adds the command to the
    // target. Whether the drop was used.
    bool handleDrop(const std::string& payload, const SavedWorkspace& target);

private:
    // Writes the whole list. A stored value that does not decode is copied
    // aside first; a failed write leaves the stored value as it was.
    void store(const std::vector<SavedWorkspace>& workspaces);
    void preserveUnreadableWorkspaceData();
    // Pointers into the model's list, in its order: the workspace's members,
    // or every command without a workspace; and the active filter's commands.
    std::vector<const SavedCommand*> membersOf(const std::optional<SavedWorkspace>& workspace) const;
    std::vector<const SavedCommand*> activeFilterCommands() const;
    void commandsChanged();

    std::shared_ptr<CommandListModel> model_;
    std::shared_ptr<ObservedSettingsStore> settings_;
    Observed<std::optional<CommandListFilter>>& filter_;
    Observed<std::optional<Uuid>>& selectedCommandID_;
    MainWindowSheetState sheets_;
    Cancellation monitoring_;
    bool monitoringStarted_ = false;
    std::vector<ScopedConnection> reactions_;
};

}  // namespace tavrin
