/*
 * Builds the main window's state and keeps its selected command among the visible ones. The
 * constructor connects reactions to the command list, its load flag, the detected endpoints, the
 * destination, the selected workspace and the sort-order setting. Each reaction ends in
 * selectFirstVisibleCommandIfNeeded, and command-list changes also reconcile the stored workspaces
 * first. Layout and sort order are read from the settings store on every call and written through
 * it, and a failed write is swallowed. The reactions are held as scoped connections, so they end
 * with this object.
 */
#include "app/viewmodels/main_window_state.h"

#include "app/viewmodels/sort_button_presentation.h"

namespace tavrin {

// sheets_ is declared after model_, so it receives the pointer already moved into model_ rather
// than the emptied parameter.
MainWindowState::MainWindowState(std::shared_ptr<CommandListModel> model,
                                 std::shared_ptr<ObservedSettingsStore> settings,
                                 Observed<std::optional<CommandListFilter>>& filter,
                                 Observed<std::optional<Uuid>>& selectedCommandID)
    : model_(std::move(model)),
      settings_(std::move(settings)),
      filter_(filter),
      selectedCommandID_(selectedCommandID),
      sheets_(model_, selectedCommandID) {
    // 1. The command list; its first successful load counts as a change, since
    //    memberships were left alone until then.
    reactions_.emplace_back(model_->commands().signalChanged().connect([this] { commandsChanged(); }));
    // The load flag signals on every change; only a change to loaded runs the command-list
    // reaction.
    reactions_.emplace_back(model_->commandsLoaded().signalChanged().connect([this] {
        if (model_->commandsLoaded().get()) commandsChanged();
    }));
    // 2. The detected endpoints.
    reactions_.emplace_back(
        model_->detectedEndpointsByCommandID().signalChanged().connect([this] { selectFirstVisibleCommandIfNeeded(); }));
    // 3. The destination.
    reactions_.emplace_back(filter_.signalChanged().connect([this] {
        // Clearing the workspace also fires the selected-workspace reaction, and that happens
        // before the call below.
        if (filter_.get() == CommandListFilter::detail) selectedWorkspaceID.set(std::nullopt);
        selectFirstVisibleCommandIfNeeded();
    }));
    // 4. The selected workspace.
    reactions_.emplace_back(selectedWorkspaceID.signalChanged().connect([this] { selectFirstVisibleCommandIfNeeded(); }));
    // 5. The sort order, whichever view stored it.
    reactions_.emplace_back(settings_->signalChanged().connect([this](const std::string& key) {
        // Changes to any other settings key leave the selection alone.
        if (key == kSortOrderKey) selectFirstVisibleCommandIfNeeded();
    }));
}

// Cancels the token handed to monitor in contentShown; reactions_ are disconnected afterwards as
// the members are destroyed.
MainWindowState::~MainWindowState() { monitoring_.cancel(); }

void MainWindowState::contentShown() {
    if (monitoringStarted_) return;
    monitoringStarted_ = true;
    // The completion callback does nothing.
    model_->monitor(monitoring_, [] {});
    // Run directly so the workspaces and the selection are reconciled once, even if no change
    // signal arrives.
    commandsChanged();
}

void MainWindowState::commandsChanged() {
    reconcileWorkspaces();
    selectFirstVisibleCommandIfNeeded();
}

CommandListFilter MainWindowState::destination() const {
    return filter_.get().value_or(CommandListFilter::dashboard);
}

bool MainWindowState::showsCommandSortControl() const {
    const auto shown = destination();
    return shown == CommandListFilter::dashboard || shown == CommandListFilter::detail;
}

bool MainWindowState::showsLayoutPicker() const { return destination() == CommandListFilter::dashboard; }

CommandDisplayMode MainWindowState::commandDisplayMode() const {
    auto stored = settings_->stringValue(kCommandDisplayModeKey);
    // A missing value and a stored text that names no case both give list.
    return stored ? fromRawValue<CommandDisplayMode>(*stored).value_or(CommandDisplayMode::list)
                  : CommandDisplayMode::list;
}

void MainWindowState::setCommandDisplayMode(CommandDisplayMode mode) {
    try {
        // setValue may throw, for example on an unwritable settings file; the stored layout then
        // stays as it was.
        settings_->setValue(kCommandDisplayModeKey, std::string(rawValue(mode)));
    } catch (const std::exception&) {
        // An unwritable settings file keeps the layout shown; there is no one to tell.
    }
}

CommandSortOrder MainWindowState::sortOrder() const {
    auto stored = settings_->stringValue(kSortOrderKey);
    return stored ? fromRawValue<CommandSortOrder>(*stored).value_or(CommandSortOrder::custom)
                  : CommandSortOrder::custom;
}

void MainWindowState::cycleSortOrder() {
    try {
        // The next order is derived from the stored one, so each call moves one step: custom gives
        // A–Z, then Z–A, then custom again.
        settings_->setValue(kSortOrderKey, std::string(rawValue(SortButtonPresentation::next(sortOrder()))));
    } catch (const std::exception&) {
        // As with the layout: the order shown stays.
    }
}

std::vector<SavedCommand> MainWindowState::sortedCommands() const {
    // Sorts the model's whole list; dashboardCommands sorts only what the active filter shows.
    return sorted(sortOrder(), model_->commands().get());
}

std::vector<SavedCommand> MainWindowState::dashboardCommands() const {
    return sorted(sortOrder(), commandsForActiveFilter());
}

// The selection is set first, so when the destination reaction runs it finds the command among
// detail's commands and keeps it.
void MainWindowState::openCommand(const SavedCommand& command) {
    selectedCommandID_.set(command.id);
    filter_.set(CommandListFilter::detail);
}

}  // namespace tavrin
