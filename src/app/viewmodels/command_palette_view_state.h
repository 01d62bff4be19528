#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sigc++/signal.h>

#include "app/models/command_list_filter.h"
#include "app/models/open_in_application.h"
#include "app/services/clipboard.h"
#include "app/services/open_in_folder_service.h"
#include "app/services/system_beep.h"
#include "app/viewmodels/command_palette_action.h"
#include "app/viewmodels/command_palette_filter.h"
#include "app/viewmodels/command_palette_item.h"
#include "app/viewmodels/command_palette_key_router.h"
#include "app/viewmodels/command_palette_level.h"
#include "app/viewmodels/command_palette_search_index.h"
#include "app/viewmodels/scoped_connection.h"
#include "core/json_writer.h"
#include "core/saved_command.h"
#include "core/saved_workspace.h"

namespace tavrin {

class CommandListModel;

// The palette card's state and operations, without widgets: the level shown
// with the levels and queries under it, the chosen filter, the item list of
// each level, the selection, and what activating an item does. Lives as long
// as the palette panel, so it survives between presentations.
//
// Derived lists are computed once after a change of one of their inputs (the
// query, filter, level, the model's commands, run states and ports, the stored
// workspaces) and every read returns that result. After each operation the
// change reactions run, in the order query, filter, level, selectable ids,
// stored workspaces, and again for whatever a reaction changed; then the
// signals of what changed are emitted. Main loop only.
class CommandPaletteViewState : public std::enable_shared_from_this<CommandPaletteViewState> {
public:
    using CommandHandler = std::function<void(const SavedCommand&)>;
    using TabHandler = std::function<void(CommandListFilter)>;

    // The palette's way out: to the main window, or closed.
    struct Handlers {
        CommandHandler openCommand;
        CommandHandler editCommand;
        TabHandler openTab;
        std::function<void()> dismiss;
    };

    // The desktop, replaceable in tests.
    struct Seams {
        std::shared_ptr<Clipboard> clipboard;
        std::shared_ptr<SystemBeep> beep;
        // The installed applications a folder can be opened in, in catalog order.
        std::function<std::vector<OpenInApplication>()> applications;
        // Opens the folder; the completion gets the failure, or null.
        std::function<void(const std::string& folder, const OpenInApplication&, OpenInFolderService::Completion)>
            openFolder;
    };

    // Where a result row was last drawn, in the result viewport's coordinates.
    struct ItemFrame {
        double x = 0, y = 0, width = 0, height = 0;
        friend bool operator==(const ItemFrame&, const ItemFrame&) = default;
    };

    // Without seams: the real open-in catalog and service, no clipboard, no beep.
    static std::shared_ptr<CommandPaletteViewState> create(std::shared_ptr<CommandListModel> model, Handlers handlers,
                                                           std::weak_ptr<CommandPaletteKeyRouter> keyRouter,
                                                           Seams seams = {});
    ~CommandPaletteViewState();
    CommandPaletteViewState(const CommandPaletteViewState&) = delete;
    CommandPaletteViewState& operator=(const CommandPaletteViewState&) = delete;

    // New handlers from the window root; the state stays.
    void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

    CommandListModel& model() const { return *model_; }

    // State.
    const std::string& query() const { return query_; }
    const CommandPaletteFilter& selectedFilter() const { return selectedFilter_; }
    const CommandPaletteLevel& level() const { return level_; }
    const std::vector<CommandPaletteLevel>& levelStack() const { return levelStack_; }
    const std::vector<std::string>& queryStack() const { return queryStack_; }
    const std::optional<std::string>& selectedItemID() const { return selectedItemID_; }
    // Every new value asks the search field to take the focus.
    std::uint64_t searchFocusRequest() const { return searchFocusRequest_; }
    const std::map<std::string, ItemFrame>& itemFrames() const { return itemFrames_; }
    const std::optional<Json>& workspaceData() const { return workspaceData_; }

    // Derived values, current after every change.
    const std::vector<SavedWorkspace>& workspaces() const { return workspaces_; }
    const std::vector<SavedWorkspace>& visibleWorkspaces() const;
    // The filters of the chip strip: All, Running, Ports, then the visible workspaces.
    std::vector<CommandPaletteFilter> availableFilters() const;
    const std::vector<SavedCommand>& scopedCommands() const;
    const std::vector<CommandPaletteItem>& paletteItems() const;
    const std::vector<CommandPaletteItem>& selectableItems() const;
    const std::vector<std::string>& selectableItemIDs() const;
    std::optional<CommandPaletteItem> selectedItem() const;
    // openShell, edit, stop (running) or start, restart, copyPath, openIn, delete.
    std::vector<CommandPaletteAction> actions(const SavedCommand& command) const;
    // The command's ports as texts ("3000"), in the model's order.
    std::vector<std::string> portStrings(const SavedCommand& command) const;

    // Operations of the view and its rows.
    void setQuery(std::string query);
    void setSelectedFilter(CommandPaletteFilter filter);
    // The stored "workspaceData" value as read now (none: missing or unreadable).
    void setWorkspaceData(std::optional<Json> data);
    void reportItemFrame(const std::string& itemID, ItemFrame frame);
    void push(CommandPaletteLevel level);
    void navigateBackOrDismiss();
    void returnToRoot();
    void prepareForPresentation();
    void selectFirstItem();
    void selectFirstItemIfNeeded();
    void moveSelection(int delta);
    void moveFilter(int delta);
    void requestSearchFocus();

    // Activation.
    void activateSelectedItem();
    // A click on a row: as Return on that item, without selecting it first.
    void activate(const CommandPaletteItem& item);
    void activate(CommandPaletteAction action, const SavedCommand& command);
    // Closes nothing itself: callers dismiss first.
    void open(const OpenInApplication& application, const SavedCommand& command);
    void startOrStopSelectedCommand();
    // Binds the router's nine closures to this state (nothing once the
    // router is gone).
    void syncKeyRouter();

    // After the change reactions of an operation or a model change, for each
    // thing that changed.
    sigc::signal<void()>& signalQueryChanged() { return queryChanged_; }
    sigc::signal<void()>& signalFilterChanged() { return filterChanged_; }
    sigc::signal<void()>& signalLevelChanged() { return levelChanged_; }
    // The item list (paletteItems) or the chips (visibleWorkspaces).
    sigc::signal<void()>& signalItemsChanged() { return itemsChanged_; }
    sigc::signal<void()>& signalSelectionChanged() { return selectionChanged_; }
    sigc::signal<void()>& signalFocusRequested() { return focusRequested_; }
    // Any of the above.
    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    struct Watched;

    CommandPaletteViewState(std::shared_ptr<CommandListModel> model, Handlers handlers,
                            std::weak_ptr<CommandPaletteKeyRouter> keyRouter, Seams seams);
    void observeModel();

    // Runs `change`, then the reactions and the signals (once, for nested calls).
    void mutate(const std::function<void()>& change);
    Watched watched() const;
    void runReactions(Watched before);
    void handleQueryChange();
    void checkStoredWorkspaces();
    void emitChanges(const Watched& before, std::uint64_t focusBefore, std::uint64_t itemsBefore);

    // Marks the derived lists stale; they are rebuilt on the next read.
    void invalidate(bool modelChanged);
    void ensureDerived() const;
    void rebuildDerived() const;

    // The command with that id in the model now, if any.
    std::optional<SavedCommand> current(const SavedCommand& command) const;
    void clearFrames() { itemFrames_.clear(); }
    void setLevel(CommandPaletteLevel level);

    std::shared_ptr<CommandListModel> model_;
    Handlers handlers_;
    std::weak_ptr<CommandPaletteKeyRouter> keyRouter_;
    Seams seams_;

    std::string query_;
    CommandPaletteFilter selectedFilter_ = CommandPaletteFilter::all();
    CommandPaletteLevel level_ = CommandPaletteLevel::commands();
    std::vector<CommandPaletteLevel> levelStack_;
    std::vector<std::string> queryStack_;
    std::optional<std::string> selectedItemID_;
    std::uint64_t searchFocusRequest_ = 1;
    std::map<std::string, ItemFrame> itemFrames_;
    std::optional<Json> workspaceData_;
    std::vector<SavedWorkspace> workspaces_;
    std::uint64_t workspaceGeneration_ = 0;

    // Derived, rebuilt when stale.
    mutable bool derivedStale_ = true;
    mutable bool modelStale_ = true;
    mutable std::uint64_t derivedGeneration_ = 0;
    mutable std::uint64_t idsGeneration_ = 0;  // moves only when the selectable ids differ
    struct Derived {
        std::vector<SavedWorkspace> visibleWorkspaces;
        std::vector<SavedCommand> scopedCommands;
        std::vector<CommandPaletteItem> paletteItems;
        std::vector<CommandPaletteItem> selectableItems;  // copied out when read
        std::vector<std::size_t> selectablePositions;     // in paletteItems
        std::vector<std::string> selectableItemIDs;
    };
    mutable bool scopedStale_ = true;
    mutable bool selectableStale_ = true;
    mutable CommandPaletteSearchIndex::Scope scope_;
    mutable Derived derived_;
    mutable CommandPaletteSearchIndex index_;

    int mutationDepth_ = 0;
    std::vector<ScopedConnection> modelConnections_;

    sigc::signal<void()> queryChanged_;
    sigc::signal<void()> filterChanged_;
    sigc::signal<void()> levelChanged_;
    sigc::signal<void()> itemsChanged_;
    sigc::signal<void()> selectionChanged_;
    sigc::signal<void()> focusRequested_;
    sigc::signal<void()> changed_;
};

}  // namespace tavrin
