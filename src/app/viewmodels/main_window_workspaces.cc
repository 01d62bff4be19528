// The main window's workspaces: kept only in the setting "workspaceData",
// read afresh by every operation, changed and written back whole.
#include <algorithm>
#include <unordered_set>

#include "app/models/workspace_collection.h"
#include "app/viewmodels/main_window_state.h"
#include "core/file_system.h"
#include "core/json_decoding.h"

namespace tavrin {
namespace {

// Three outcomes: no stored value gives an empty list, a value that decodes gives its workspaces,
// and a value that fails to decode gives nullopt. preserveUnreadableWorkspaceData relies on
// nullopt to tell unreadable data from none.
std::optional<std::vector<SavedWorkspace>> decoded(const std::optional<Json>& value) {
    if (!value) return std::vector<SavedWorkspace>{};
    try {
        return decodeWorkspaces(*value);
    } catch (const JsonDecodingError&) {
        return std::nullopt;
    }
}

std::vector<SavedWorkspace>::iterator find(std::vector<SavedWorkspace>& workspaces, const Uuid& id) {
    return std::find_if(workspaces.begin(), workspaces.end(), [&](const auto& each) { return each.id == id; });
}

}  // namespace

// Unreadable data reads as an empty list here. An edit built on that list and stored would replace
// the data, which is why store copies it aside first.
std::vector<SavedWorkspace> MainWindowState::workspaces() const {
    return decoded(settings_->value(kWorkspaceDataKey)).value_or(std::vector<SavedWorkspace>{});
}

// An id that no longer names a stored workspace gives nullopt, as no selection does.
std::optional<SavedWorkspace> MainWindowState::selectedWorkspace() const {
    const auto& id = selectedWorkspaceID.get();
    if (!id) return std::nullopt;
    auto all = workspaces();
    auto found = find(all, *id);
    if (found == all.end()) return std::nullopt;
    return *found;
}

void MainWindowState::preserveUnreadableWorkspaceData() {
    auto stored = settings_->value(kWorkspaceDataKey);
    // A missing value decodes to an empty list, so it is not copied. An unreadable value is copied
    // on every store that runs while it is still stored, and each copy replaces the previous one.
    if (decoded(stored)) return;
    // The only copy of the user's groups that we cannot read: kept, not lost.
    const auto copy = settings_->store()->file().parent_path() / kUnreadableWorkspaceDataFile;
    // Written atomically with owner-only permissions (0600), so a half-written copy never replaces
    // an earlier one.
    writeFileAtomically(copy, writePrettyJson(*stored) + "\n", 0600);
}

void MainWindowState::store(const std::vector<SavedWorkspace>& workspaces) {
    try {
        // The copy goes first: if it throws, setValue is skipped and the unreadable value stays
        // stored.
        preserveUnreadableWorkspaceData();
        settings_->setValue(kWorkspaceDataKey, encodeWorkspaces(workspaces));
    } catch (const std::exception&) {
        // The stored list stays as it was; a workspace change has no alert.
    }
}

void MainWindowState::createWorkspace(const std::string& name) {
    auto all = workspaces();
    const auto id = Uuid::random();
    // The new workspace is appended after the existing ones and has no commands.
    all.push_back(SavedWorkspace{id, name, {}, std::nullopt});
    store(all);
    selectedWorkspaceID.set(id);
    // No destination reads as the dashboard, which shows the new workspace's members. That
    // workspace is empty, so the selection reactions leave no command selected.
    filter_.set(std::nullopt);
}

void MainWindowState::renameWorkspace(const SavedWorkspace& workspace, const std::string& name) {
    auto all = workspaces();
    auto found = find(all, workspace.id);
    // A workspace that has vanished causes no write.
    if (found == all.end()) return;
    found->name = name;
    store(all);
}

void MainWindowState::deletePendingWorkspace() {
    auto& pendingField = sheets_.workspacePendingRemoval;
    if (!pendingField.get()) return;
    const auto id = pendingField.get()->id;
    auto all = workspaces();
    // If the id is no longer stored, nothing is erased, yet the list is still written back.
    std::erase_if(all, [&](const auto& each) { return each.id == id; });
    store(all);
    // The pending workspace's commands are not touched. If the deleted workspace was selected, the
    // window returns to the dashboard with no workspace chosen.
    if (selectedWorkspaceID.get() == id) {
        selectedWorkspaceID.set(std::nullopt);
        filter_.set(CommandListFilter::dashboard);
    }
    pendingField.set(std::nullopt);
}

void MainWindowState::reconcileWorkspaces() {
    // A list that failed to load is no evidence that a command is gone.
    if (model_->commandsLoaded().get()) {
        std::unordered_set<Uuid> existing;
        for (const auto& command : model_->commands().get()) existing.insert(command.id);
        const auto before = workspaces();
        auto after = before;
        for (auto& workspace : after) {
            std::erase_if(workspace.commandIDs, [&](const Uuid& id) { return !existing.contains(id); });
        }
        // Example: a workspace holds A and B, but only A is in the loaded list. After reconciling
        // it holds A, the two lists differ, and the result is stored. An unchanged list is not
        // written.
        if (after != before) store(after);
    }
    // This runs even when the list has not loaded, so a workspace deleted from the settings stops
    // being selected.
    if (selectedWorkspaceID.get() && !selectedWorkspace()) selectedWorkspaceID.set(std::nullopt);
}

// The pointers point into the model's current vector, so they are valid only until that list
// changes; callers copy them or use them at once.
std::vector<const SavedCommand*> MainWindowState::membersOf(const std::optional<SavedWorkspace>& workspace) const {
    const auto& commands = model_->commands().get();
    std::vector<const SavedCommand*> shown;
    shown.reserve(commands.size());
    if (!workspace) {
        for (const auto& command : commands) shown.push_back(&command);
        return shown;
    }
    // The workspace's own order plays no part: the list's order holds.
    const std::unordered_set<Uuid> members(workspace->commandIDs.begin(), workspace->commandIDs.end());
    for (const auto& command : commands) {
        if (members.contains(command.id)) shown.push_back(&command);
    }
    return shown;
}

std::vector<const SavedCommand*> MainWindowState::activeFilterCommands() const {
    // ports and settings show no commands, detail shows every command whatever workspace is
    // chosen, and the dashboard shows the selected workspace's members, or every command when none
    // is selected.
    switch (destination()) {
        case CommandListFilter::detail: return membersOf(std::nullopt);
        case CommandListFilter::ports:
        case CommandListFilter::settings: return {};
        case CommandListFilter::dashboard: break;
    }
    return membersOf(selectedWorkspace());
}

namespace {

std::vector<SavedCommand> copies(const std::vector<const SavedCommand*>& commands) {
    std::vector<SavedCommand> copied;
    copied.reserve(commands.size());
    for (const auto* command : commands) copied.push_back(*command);
    return copied;
}

}  // namespace

std::vector<SavedCommand> MainWindowState::commandsForActiveFilter() const { return copies(activeFilterCommands()); }

std::vector<SavedCommand> MainWindowState::workspaceFilteredCommands() const {
    return copies(membersOf(selectedWorkspace()));
}

void MainWindowState::selectFirstVisibleCommandIfNeeded() {
    const auto visible = activeFilterCommands();
    const auto& selected = selectedCommandID_.get();
    // A selection that is still visible is kept as it is.
    if (selected && std::any_of(visible.begin(), visible.end(), [&](const auto* each) { return each->id == *selected; })) {
        return;
    }
    // Otherwise the first visible command in the sort order is selected, or none when nothing is
    // visible.
    const auto* first = firstSorted(sortOrder(), visible);
    selectedCommandID_.set(first ? std::optional<Uuid>(first->id) : std::nullopt);
}

void MainWindowState::addCommand(const Uuid& commandID, const Uuid& workspaceID) {
    auto all = workspaces();
    auto found = find(all, workspaceID);
    if (found == all.end()) return;
    // The list is written only when the workspace's addCommand returns true.
    if (found->addCommand(commandID)) store(all);
}

void MainWindowState::removeFromSelectedWorkspace(const SavedCommand& command) {
    const auto& id = selectedWorkspaceID.get();
    if (!id) return;
    auto all = workspaces();
    auto found = find(all, *id);
    if (found == all.end()) return;
    // The list is written even if the command was not a member.
    found->removeCommand(command.id);
    store(all);
}

std::function<void(const SavedCommand&)> MainWindowState::removeFromWorkspaceAction() {
    if (!selectedWorkspaceID.get()) return nullptr;
    // The action captures this, so it must not outlive this object. It reads the selected
    // workspace when it is called, not when it was made.
    return [this](const SavedCommand& command) { removeFromSelectedWorkspace(command); };
}

void MainWindowState::duplicateCommand(const SavedCommand& command) {
    auto copy = model_->duplicate(command);
    // A failed duplicate does nothing. With no workspace selected, the copy joins none.
    if (copy && selectedWorkspaceID.get()) addCommand(copy->id, *selectedWorkspaceID.get());
}

bool MainWindowState::handleDrop(const std::string& payload, const SavedWorkspace& target) {
    const std::string_view prefix = kWorkspacePayloadPrefix;
    if (payload.starts_with(prefix)) {
        // If the id does not parse or moving returns nothing, handling falls through and the whole
        // payload is tried as a command id.
        if (auto dragged = Uuid::parse(std::string_view(payload).substr(prefix.size()))) {
            if (auto moved = WorkspaceCollection::moving(*dragged, target.id, workspaces())) {
                store(*moved);
                return true;
            }
        }
    }
    auto commandID = Uuid::parse(payload);
    if (!commandID) return false;
    const auto& commands = model_->commands().get();
    // An id that names no command in the list is not used.
    if (std::none_of(commands.begin(), commands.end(), [&](const auto& each) { return each.id == *commandID; })) {
        return false;
    }
    // A target deleted meanwhile takes nothing, so the drop was not used.
    auto all = workspaces();
    auto found = find(all, target.id);
    if (found == all.end()) return false;
    // A command that is already a member still counts as a used drop, though nothing is written.
    if (found->addCommand(*commandID)) store(all);
    return true;
}

}  // namespace tavrin
