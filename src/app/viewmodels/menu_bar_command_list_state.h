#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

#include "app/models/command_sort_order.h"
#include "app/viewmodels/deletion_confirmation.h"
#include "app/viewmodels/menu_bar_command_filter.h"
#include "app/viewmodels/menu_bar_command_search.h"
#include "app/viewmodels/menu_bar_command_snapshot.h"
#include "app/viewmodels/observed.h"
#include "app/viewmodels/observed_settings_store.h"
#include "app/viewmodels/scoped_connection.h"
#include "core/saved_workspace.h"

namespace tavrin {

class CommandListModel;

// The popover list's own state (filter, search text, the command in the
// editor, the one a deletion is about) and what it lists: the model's
// commands narrowed by the filter (Recent and Running from the snapshot) and,
// under All, by the search, in the sort order of "menuBarCommandSortOrder";
// the workspaces of "workspaceData". Both settings follow the application's
// settings wrapper, so a change another view writes shows at once. Sorting
// runs once per change of the commands or the order, the search once per
// keystroke, and nothing runs again while the model's state stays the same.
// Main loop only.
class MenuBarCommandListState {
public:
    static constexpr const char* kWorkspaceDataKey = "workspaceData";
    static constexpr const char* kSortOrderKey = "menuBarCommandSortOrder";

    // What the content area shows.
    enum class Content { setupEmptyState, commands, filterEmptyState };
    struct EmptyState {
        std::string title;
        std::string symbol;
        std::string description;
        friend bool operator==(const EmptyState&, const EmptyState&) = default;
    };
    // One chip of the filter strip.
    struct Chip {
        std::string title;
        MenuBarCommandFilter filter;
        friend bool operator==(const Chip&, const Chip&) = default;
    };

    // Reads both settings; the filter starts at All, the search empty.
    MenuBarCommandListState(std::shared_ptr<CommandListModel> model, MenuBarCommandSnapshot& snapshot,
                            std::shared_ptr<ObservedSettingsStore> settings);
    MenuBarCommandListState(const MenuBarCommandListState&) = delete;
    MenuBarCommandListState& operator=(const MenuBarCommandListState&) = delete;

    // Reads both settings again, as after another program wrote the file
    // (writes through the wrapper are followed without this). Workspaces that
    // changed and no longer hold the selected one return the filter to All.
    void settingsChanged();

    const std::vector<SavedWorkspace>& workspaces() const { return workspaces_; }
    // The stored workspaces: a JSON array of them; anything else, or one bad
    // element, gives none.
    static std::vector<SavedWorkspace> decodeStoredWorkspaces(const std::optional<Json>& stored);
    // "All", "Recent", "Running", then one chip per workspace, named as it is.
    std::vector<Chip> chips() const;

    const MenuBarCommandFilter& selectedFilter() const { return selectedFilter_.get(); }
    void selectFilter(const MenuBarCommandFilter& filter) { selectedFilter_.set(filter); }
    // Survives changes of filter.
    const std::string& searchText() const { return searchText_.get(); }
    void setSearchText(std::string text) { searchText_.set(std::move(text)); }
    CommandSortOrder sortOrder() const { return sortOrder_.get(); }
    // The next order of the cycle, stored under "menuBarCommandSortOrder"
    // through the wrapper; shown even if the store cannot be written.
    void cycleSortOrder();

    // The commands listed, in display order.
    const std::vector<SavedCommand>& filteredCommands();
    // Custom order, not Recent, and not All with a search text (blanks count).
    bool canReorderCommands() const;
    Content content();
    // The selected filter's empty state.
    EmptyState emptyState() const;
    static EmptyState emptyState(const MenuBarCommandFilter& filter);

    // The editor sheet: the command it edits while it is up.
    const Observed<std::optional<SavedCommand>>& commandToEdit() const { return commandToEdit_; }
    void edit(const SavedCommand& command) { commandToEdit_.set(command); }
    // The sheet's save: whether the model took the values (it alerts if not).
    bool saveEdit(const std::string& workingDirectory, const std::string& command, const std::string& alias);
    void editorClosed() { commandToEdit_.set(std::nullopt); }

    // The deletion confirmation: "Delete" asks, "Delete Command" deletes,
    // any other answer only closes it (the command stays for the title).
    void requestDeletion(const SavedCommand& command);
    const Observed<bool>& isConfirmingDeletion() const { return isConfirmingDeletion_; }
    const std::optional<SavedCommand>& commandPendingDeletion() const { return commandPendingDeletion_; }
    DeletionConfirmation deletionConfirmation() const;
    std::string deletionTitle() const { return deletionConfirmation().title; }
    void confirmDeletion();
    void deletionDismissed() { isConfirmingDeletion_.set(false); }

    // Emitted after the listed commands, the chips, the filter, the search
    // text or the sort order may have changed.
    sigc::signal<void()>& signalChanged() { return changed_; }
    const Observed<MenuBarCommandFilter>& selectedFilterProperty() const { return selectedFilter_; }
    const Observed<std::string>& searchTextProperty() const { return searchText_; }
    const Observed<CommandSortOrder>& sortOrderProperty() const { return sortOrder_; }

    // How many times the listed commands were computed (for benchmarks).
    std::size_t computations() const { return computations_; }

private:
    void readSortOrder();
    void readWorkspaces();
    void invalidateSorted();
    void invalidateSearch();
    void invalidateList();
    void compute();

    std::shared_ptr<CommandListModel> model_;
    MenuBarCommandSnapshot& snapshot_;
    std::shared_ptr<ObservedSettingsStore> settings_;

    std::vector<SavedWorkspace> workspaces_;
    Observed<MenuBarCommandFilter> selectedFilter_;
    Observed<std::string> searchText_;
    Observed<CommandSortOrder> sortOrder_{CommandSortOrder::custom};
    Observed<std::optional<SavedCommand>> commandToEdit_;
    std::optional<SavedCommand> commandPendingDeletion_;
    Observed<bool> isConfirmingDeletion_{false};

    bool sortedValid_ = false;
    bool searchValid_ = false;
    bool listValid_ = false;
    std::vector<SavedCommand> sorted_;
    MenuBarCommandSearch search_;
    std::vector<SavedCommand> filtered_;
    std::size_t computations_ = 0;

    sigc::signal<void()> changed_;
    std::vector<ScopedConnection> connections_;
};

}  // namespace tavrin
