/*
 * Keeps the popover's list in three cached layers. sorted_ holds the model's commands in the sort
 * order, search_ indexes the commands with their port texts, and filtered_ is what is listed.
 * Signals from the settings wrapper, the model, the snapshot and this object's own properties each
 * clear only the layers they affect and emit changed_. filteredCommands rebuilds the cleared
 * layers on the next read, so several changes cost one computation. Edit and deletion state are
 * separate values that reach the model only through saveEdit and confirmDeletion.
 */
#include "app/viewmodels/menu_bar_command_list_state.h"

#include <unordered_map>
#include <unordered_set>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_sort_order_presentation.h"
#include "core/json_decoding.h"

namespace tavrin {

MenuBarCommandListState::MenuBarCommandListState(std::shared_ptr<CommandListModel> model,
                                                 MenuBarCommandSnapshot& snapshot,
                                                 std::shared_ptr<ObservedSettingsStore> settings)
    : model_(std::move(model)), snapshot_(snapshot), settings_(std::move(settings)) {
    // Both settings are read before any connection exists, so these first values emit nothing. The
    // caches start invalid anyway.
    workspaces_ = decodeStoredWorkspaces(settings_->value(kWorkspaceDataKey));
    sortOrder_.set(CommandSortOrderPresentation::storedOrder(settings_->value(kSortOrderKey)));

    // Whichever view wrote it: the main window's sidebar and sort button, or this list.
    connections_.emplace_back(settings_->signalChanged().connect([this](const std::string& key) {
        // The two keys are tested independently; any other key is ignored.
        if (key == kSortOrderKey) readSortOrder();
        if (key == kWorkspaceDataKey) readWorkspaces();
    }));

    // Sorting, the search index and the list all derive from the commands, so a change here clears
    // all three.
    connections_.emplace_back(model_->commands().signalChanged().connect([this] { invalidateSorted(); }));
    // Ports are searched while a command runs.
    for (auto* property : {&model_->runningCommandIDs(), &model_->startingCommandIDs(), &model_->stoppingCommandIDs()}) {
        // Ports depend on run state, so these changes rebuild only the search index.
        connections_.emplace_back(property->signalChanged().connect([this] { invalidateSearch(); }));
    }
    connections_.emplace_back(
        model_->detectedEndpointsByCommandID().signalChanged().connect([this] { invalidateSearch(); }));
    // Recent and Running read the snapshot directly in compute, so only the list layer needs
    // clearing.
    connections_.emplace_back(snapshot_.recentCommandIDs().signalChanged().connect([this] { invalidateList(); }));
    connections_.emplace_back(snapshot_.runningCommandIDs().signalChanged().connect([this] { invalidateList(); }));
    connections_.emplace_back(selectedFilter_.signalChanged().connect([this] { invalidateList(); }));
    connections_.emplace_back(searchText_.signalChanged().connect([this] { invalidateList(); }));
    connections_.emplace_back(sortOrder_.signalChanged().connect([this] { invalidateSorted(); }));
}

std::vector<SavedWorkspace> MenuBarCommandListState::decodeStoredWorkspaces(const std::optional<Json>& stored) {
    if (!stored) return {};
    try {
        return decodeWorkspaces(*stored);
    } catch (const JsonDecodingError&) {
        return {};
    } catch (const Json::exception&) {
        return {};
    }
}

void MenuBarCommandListState::settingsChanged() {
    // Setting an unchanged sort order notifies no one, so rereading it costs nothing.
    readSortOrder();
    readWorkspaces();
}

void MenuBarCommandListState::readSortOrder() {
    sortOrder_.set(CommandSortOrderPresentation::storedOrder(settings_->value(kSortOrderKey)));
}

void MenuBarCommandListState::readWorkspaces() {
    auto workspaces = decodeStoredWorkspaces(settings_->value(kWorkspaceDataKey));
    // An equal list returns early: the filter is kept and nothing is emitted.
    if (workspaces == workspaces_) return;
    workspaces_ = std::move(workspaces);
    if (auto id = selectedFilter_.get().workspaceIdentifier()) {
        bool listed = false;
        // Example: the selected workspace's id is absent from the new list. listed stays false and
        // the filter returns to All, and that property's signal clears the list as well.
        for (const auto& workspace : workspaces_) listed = listed || workspace.id == *id;
        if (!listed) selectedFilter_.set(MenuBarCommandFilter::all());
    }
    // Emitted even when the filter stayed, because the chips come from workspaces_.
    invalidateList();
}

std::vector<MenuBarCommandListState::Chip> MenuBarCommandListState::chips() const {
    std::vector<Chip> chips{{"All", MenuBarCommandFilter::all()},
                            {"Recent", MenuBarCommandFilter::recent()},
                            {"Running", MenuBarCommandFilter::running()}};
    // Workspace chips follow the stored order and carry the stored name unchanged.
    for (const auto& workspace : workspaces_) chips.push_back({workspace.name, MenuBarCommandFilter::workspace(workspace.id)});
    return chips;
}

void MenuBarCommandListState::cycleSortOrder() {
    // The next order comes from the presentation's cycle, so the cycle is defined in one place.
    const auto next = CommandSortOrderPresentation::of(sortOrder_.get()).next;
    // Set first: the wrapper's signal then reads back the same order.
    sortOrder_.set(next);
    try {
        // Stored as the order's raw string, the form storedOrder reads back.
        settings_->setValue(kSortOrderKey, std::string(rawValue(next)));
    } catch (const std::exception&) {
        // The list follows the new order for this run all the same.
    }
}

void MenuBarCommandListState::invalidateSorted() {
    sortedValid_ = false;
    // The search index is cleared together with the sort.
    searchValid_ = false;
    invalidateList();
}

void MenuBarCommandListState::invalidateSearch() {
    searchValid_ = false;
    // Only a search under All reads the ports.
    if (selectedFilter_.get().kind == MenuBarCommandFilter::Kind::all && !searchText_.get().empty()) invalidateList();
}

void MenuBarCommandListState::invalidateList() {
    listValid_ = false;
    // Emits on every call, even when the list was already invalid, so listeners redraw and then
    // read filteredCommands.
    changed_.emit();
}

const std::vector<SavedCommand>& MenuBarCommandListState::filteredCommands() {
    // Computed only on read; repeated reads with no change between them reuse filtered_.
    if (!listValid_) compute();
    return filtered_;
}

void MenuBarCommandListState::compute() {
    ++computations_;
    const auto& commands = model_->commands().get();
    if (!sortedValid_) {
        // Re-sorted only after a change of the commands or the order.
        sorted_ = sorted(sortOrder_.get(), commands);
        sortedValid_ = true;
    }
    filtered_.clear();
    const auto& filter = selectedFilter_.get();
    switch (filter.kind) {
        case MenuBarCommandFilter::Kind::all: {
            SearchQuery query(searchText_.get());
            // A query with no terms skips the search and lists the sorted commands as they are.
            if (!query.hasTerms()) {
                filtered_ = sorted_;
                break;
            }
            if (!searchValid_) {
                // Port texts go in the model's order, one entry per command, to match the commands
                // passed to update.
                std::vector<MenuBarCommandSearch::PortTexts> ports;
                ports.reserve(commands.size());
                for (const auto& command : commands) {
                    MenuBarCommandSearch::PortTexts texts;
                    // Ports are indexed as decimal text; for example, port 8080 becomes "8080".
                    for (auto port : model_->ports(command)) texts.push_back(std::to_string(port));
                    ports.push_back(std::move(texts));
                }
                search_.update(commands, ports);
                searchValid_ = true;
            }
            // Walking sorted_ keeps the matches in the sort order.
            for (const auto& command : sorted_) {
                if (search_.matches(query, command.id)) filtered_.push_back(command);
            }
            break;
        }
        case MenuBarCommandFilter::Kind::recent: {
            // The first command of an id, should two share one.
            std::unordered_map<Uuid, const SavedCommand*> byID;
            for (const auto& command : commands) byID.emplace(command.id, &command);
            // Recent follows the snapshot's order, not the sort order. Ids that match no command
            // are skipped.
            for (const auto& id : snapshot_.recentCommandIDs().get()) {
                if (auto found = byID.find(id); found != byID.end()) filtered_.push_back(*found->second);
            }
            break;
        }
        case MenuBarCommandFilter::Kind::running: {
            const auto& running = snapshot_.runningCommandIDs().get();
            for (const auto& command : sorted_) {
                // Running keeps the sort order and picks the commands whose ids are in the
                // snapshot's set.
                if (running.count(command.id) != 0) filtered_.push_back(command);
            }
            break;
        }
        case MenuBarCommandFilter::Kind::workspace: {
            const SavedWorkspace* workspace = nullptr;
            for (const auto& each : workspaces_) {
                if (each.id == filter.workspaceID) {
                    workspace = &each;
                    break;
                }
            }
            // An id that is not among workspaces_ shows every command rather than an empty list.
            if (!workspace) {
                filtered_ = sorted_;
                break;
            }
            // The commands' order, never the workspace's own.
            std::unordered_set<Uuid> members(workspace->commandIDs.begin(), workspace->commandIDs.end());
            for (const auto& command : sorted_) {
                if (members.count(command.id) != 0) filtered_.push_back(command);
            }
            break;
        }
    }
    listValid_ = true;
}

bool MenuBarCommandListState::canReorderCommands() const {
    const auto kind = selectedFilter_.get().kind;
    // Example: custom order with the Running filter gives true. Custom order under All with the
    // search text " " gives false.
    return sortOrder_.get() == CommandSortOrder::custom && kind != MenuBarCommandFilter::Kind::recent &&
           (kind != MenuBarCommandFilter::Kind::all || searchText_.get().empty());
}

MenuBarCommandListState::Content MenuBarCommandListState::content() {
    // With no commands at all, the set-up state shows without computing the list.
    if (model_->commands().get().empty()) return Content::setupEmptyState;
    // This may run compute through filteredCommands.
    return filteredCommands().empty() ? Content::filterEmptyState : Content::commands;
}

MenuBarCommandListState::EmptyState MenuBarCommandListState::emptyState() const {
    return emptyState(selectedFilter_.get());
}

MenuBarCommandListState::EmptyState MenuBarCommandListState::emptyState(const MenuBarCommandFilter& filter) {
    switch (filter.kind) {
        case MenuBarCommandFilter::Kind::all:
            // Reachable only when commands exist and the search matches none.
            return {"No Results", "magnifyingglass", "No saved command matches the search."};
        case MenuBarCommandFilter::Kind::recent:
            return {"No Recent Commands", "clock", "Run a command to see it here."};
        case MenuBarCommandFilter::Kind::running:
            return {"Nothing Running", "play.circle", "Start a saved command to see it here."};
        case MenuBarCommandFilter::Kind::workspace:
            break;
    }
    // Workspace filters fall through to this.
    return {"No Commands", "terminal", "This workspace has no saved commands."};
}

bool MenuBarCommandListState::saveEdit(const std::string& workingDirectory, const std::string& command,
                                       const std::string& alias) {
    const auto& editing = commandToEdit_.get();
    // With no command in the editor, returns false and does not call the model.
    if (!editing) return false;
    return model_->update(*editing, workingDirectory, command, alias);
}

void MenuBarCommandListState::requestDeletion(const SavedCommand& command) {
    // A copy is kept, so the dialog's title survives changes to the model's list.
    commandPendingDeletion_ = command;
    isConfirmingDeletion_.set(true);
}

DeletionConfirmation MenuBarCommandListState::deletionConfirmation() const {
    return DeletionConfirmation::command(commandPendingDeletion_);
}

void MenuBarCommandListState::confirmDeletion() {
    // The dialog closes first. If nothing is pending, no deletion follows.
    isConfirmingDeletion_.set(false);
    if (!commandPendingDeletion_) return;
    model_->deleteCommand(*commandPendingDeletion_);
    // Cleared so a second confirm deletes nothing.
    commandPendingDeletion_.reset();
}

}  // namespace tavrin
