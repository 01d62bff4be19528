/*
 * Holds the palette's state (query, filter, level stack, selection, workspaces) and derives from
 * it, lazily, the chips, the items of the current level and the selectable ids, rebuilt only after
 * invalidate marks them stale. Every public change goes through mutate, which snapshots the
 * watched values, runs the change, lets runReactions reselect or reset the filter in rounds until
 * nothing moves, then emits one signal per changed aspect and a final changed_. Model signals
 * enter through mutate too and alone refresh the search index. Activation resolves the item's
 * command against the model's current list, and key router callbacks hold the state weakly.
 */
#include "app/viewmodels/command_palette_view_state.h"

#include <algorithm>
#include <unordered_set>

#include "app/services/open_in_application_catalog.h"
#include "app/viewmodels/command_list_model.h"
#include "core/search_text_matcher.h"
#include "core/text.h"

namespace tavrin {

// Snapshot compared before and after a change; the selectable ids are represented by their
// generation, not copied.
struct CommandPaletteViewState::Watched {
    std::string query;
    CommandPaletteFilter filter;
    CommandPaletteLevel level;
    std::uint64_t idsGeneration = 0;
    std::optional<std::string> selected;
    std::uint64_t workspaceGeneration = 0;
};

std::shared_ptr<CommandPaletteViewState> CommandPaletteViewState::create(std::shared_ptr<CommandListModel> model,
                                                                         Handlers handlers,
                                                                         std::weak_ptr<CommandPaletteKeyRouter> keyRouter,
                                                                         Seams seams) {
    // Only seams left empty are filled, so injected ones take precedence over the catalog and the
    // folder service.
    if (!seams.applications) seams.applications = [] { return OpenInApplicationCatalog::currentApplications(); };
    if (!seams.openFolder) {
        seams.openFolder = [](const std::string& folder, const OpenInApplication& application,
                              OpenInFolderService::Completion completion) {
            OpenInFolderService::open(folder, application, std::move(completion));
        };
    }
    std::shared_ptr<CommandPaletteViewState> state(
        new CommandPaletteViewState(std::move(model), std::move(handlers), std::move(keyRouter), std::move(seams)));
    // Runs after the shared_ptr owns the object, because weak_from_this is empty until then.
    state->observeModel();
    return state;
}

CommandPaletteViewState::CommandPaletteViewState(std::shared_ptr<CommandListModel> model, Handlers handlers,
                                                 std::weak_ptr<CommandPaletteKeyRouter> keyRouter, Seams seams)
    : model_(std::move(model)),
      handlers_(std::move(handlers)),
      keyRouter_(std::move(keyRouter)),
      seams_(std::move(seams)) {}

CommandPaletteViewState::~CommandPaletteViewState() = default;

void CommandPaletteViewState::observeModel() {
    // Only the palette's inputs: a favicon or a branch recomputes nothing.
    auto changed = [weak = weak_from_this()] {
        // Passing true marks the model stale, which is what makes the next rebuild refresh the
        // search index.
        if (auto self = weak.lock()) self->mutate([&] { self->invalidate(true); });
    };
    modelConnections_.emplace_back(model_->commands().signalChanged().connect(changed));
    modelConnections_.emplace_back(model_->runningCommandIDs().signalChanged().connect(changed));
    modelConnections_.emplace_back(model_->startingCommandIDs().signalChanged().connect(changed));
    modelConnections_.emplace_back(model_->stoppingCommandIDs().signalChanged().connect(changed));
    modelConnections_.emplace_back(model_->detectedEndpointsByCommandID().signalChanged().connect(changed));
}

// --- Derived values ---

void CommandPaletteViewState::invalidate(bool modelChanged) {
    derivedStale_ = true;
    if (modelChanged) modelStale_ = true;
}

std::vector<std::string> CommandPaletteViewState::portStrings(const SavedCommand& command) const {
    std::vector<std::string> texts;
    // Ports become decimal text, e.g. 8080 gives "8080", which is the form the index matches
    // against.
    for (std::int64_t port : model_->ports(command)) texts.push_back(std::to_string(port));
    return texts;
}

std::vector<CommandPaletteAction> CommandPaletteViewState::actions(const SavedCommand& command) const {
    // Always seven actions in this order; only a running command offers stop, every other state
    // offers start.
    const bool running = model_->runtimeState(command) == app::CommandRuntimeState::running;
    return {CommandPaletteAction::openShell, CommandPaletteAction::edit,
            running ? CommandPaletteAction::stop : CommandPaletteAction::start,
            CommandPaletteAction::restart, CommandPaletteAction::copyPath, CommandPaletteAction::openIn,
            CommandPaletteAction::deletion};
}

void CommandPaletteViewState::ensureDerived() const {
    // Called from const getters, so the derived fields and stale flags must be mutable.
    if (derivedStale_) rebuildDerived();
}

void CommandPaletteViewState::rebuildDerived() const {
    derivedStale_ = false;
    // Counts every rebuild, even one yielding identical items; emitChanges reports items changed
    // whenever this moved.
    ++derivedGeneration_;
    const auto& commands = model_->commands().get();
    // The index is updated only after a model signal; query or filter changes reuse its folded
    // texts.
    if (modelStale_) {
        modelStale_ = false;
        index_.update(commands, [this](const SavedCommand& command) { return portStrings(command); });
    }
    Derived next;

    // Chips.
    const bool portsFilter = std::holds_alternative<CommandPaletteFilter::Ports>(selectedFilter_.value);
    // The ports filter shows every workspace chip; otherwise only workspaces with a match for the
    // query are shown.
    next.visibleWorkspaces = portsFilter ? workspaces_ : index_.workspacesWithMatches(workspaces_, query_);

    // What the filter admits; an unknown workspace admits everything.
    CommandPaletteSearchIndex::Scope scope;
    bool admitsNothing = false;
    if (std::holds_alternative<CommandPaletteFilter::Running>(selectedFilter_.value)) {
        scope = [this](const SavedCommand& command) {
            return model_->runtimeState(command) == app::CommandRuntimeState::running;
        };
    } else if (portsFilter) {
        admitsNothing = true;
    } else if (const auto* workspace = std::get_if<CommandPaletteFilter::Workspace>(&selectedFilter_.value)) {
        auto found = std::find_if(workspaces_.begin(), workspaces_.end(),
                                  [&](const SavedWorkspace& each) { return each.id == workspace->id; });
        if (found != workspaces_.end()) {
            // Shared so every copy of the std::function uses one set instead of copying it.
            auto members = std::make_shared<std::unordered_set<Uuid>>(found->commandIDs.begin(),
                                                                       found->commandIDs.end());
            // An unknown workspace leaves scope empty, and an empty scope admits every command.
            scope = [members](const SavedCommand& command) { return members->contains(command.id); };
        }
    }
    // The scoped list itself is copied out only when read.
    scopedStale_ = true;
    // The ports filter keeps a reject-all scope for scopedCommands, while the item search below is
    // skipped outright.
    scope_ = admitsNothing ? CommandPaletteSearchIndex::Scope([](const SavedCommand&) { return false; }) : scope;

    // Items of the level.
    if (std::holds_alternative<CommandPaletteLevel::Commands>(level_.value)) {
        if (!admitsNothing) {
            // Tabs appear only under the All filter.
            const bool includeTabs = std::holds_alternative<CommandPaletteFilter::All>(selectedFilter_.value);
            next.paletteItems = index_.items(query_, includeTabs, scope);
        }
    } else if (const auto* actionsLevel = std::get_if<CommandPaletteLevel::Actions>(&level_.value)) {
        for (CommandPaletteAction action : actions(actionsLevel->command)) {
            if (matches(action, query_)) next.paletteItems.push_back(CommandPaletteItem::action(action, actionsLevel->command));
        }
    } else if (const auto* applicationsLevel = std::get_if<CommandPaletteLevel::Applications>(&level_.value)) {
        // Trimmed, and empty shows every application; otherwise a substring of the name or bundle
        // identifier is enough.
        const std::string wanted = trimmed(query_);
        for (const auto& application : seams_.applications()) {
            if (wanted.empty() || SearchTextMatcher::localizedCaseInsensitiveContains(application.name, wanted) ||
                SearchTextMatcher::localizedCaseInsensitiveContains(application.bundleIdentifier, wanted)) {
                next.paletteItems.push_back(CommandPaletteItem::application(application, applicationsLevel->command));
            }
        }
    } else if (const auto* deletionLevel = std::get_if<CommandPaletteLevel::Deletion>(&level_.value)) {
        if (matches(CommandPaletteAction::deletion, query_)) {
            next.paletteItems.push_back(CommandPaletteItem::action(CommandPaletteAction::deletion, deletionLevel->command));
        }
    }
    // Separators get no position and no id, so they can never be selected; positions map each id
    // back into paletteItems.
    selectableStale_ = true;
    for (std::size_t i = 0; i < next.paletteItems.size(); ++i) {
        const auto& item = next.paletteItems[i];
        if (std::holds_alternative<CommandPaletteItem::Separator>(item.value)) continue;
        next.selectablePositions.push_back(i);
        next.selectableItemIDs.push_back(item.id());
    }
    // The id generation moves only when the list really differs, so runReactions can tell a
    // reorder or new set from a mere rebuild.
    if (next.selectableItemIDs != derived_.selectableItemIDs) ++idsGeneration_;
    derived_ = std::move(next);
}

const std::vector<SavedWorkspace>& CommandPaletteViewState::visibleWorkspaces() const {
    ensureDerived();
    return derived_.visibleWorkspaces;
}

std::vector<CommandPaletteFilter> CommandPaletteViewState::availableFilters() const {
    return CommandPaletteFilter::available(visibleWorkspaces());
}

// Copied out once per rebuild, on first read, in the model's order, using the scope stored by the
// last rebuild.
const std::vector<SavedCommand>& CommandPaletteViewState::scopedCommands() const {
    ensureDerived();
    if (scopedStale_) {
        scopedStale_ = false;
        derived_.scopedCommands.clear();
        for (const auto& command : model_->commands().get()) {
            if (!scope_ || scope_(command)) derived_.scopedCommands.push_back(command);
        }
    }
    return derived_.scopedCommands;
}

const std::vector<CommandPaletteItem>& CommandPaletteViewState::paletteItems() const {
    ensureDerived();
    return derived_.paletteItems;
}

const std::vector<CommandPaletteItem>& CommandPaletteViewState::selectableItems() const {
    ensureDerived();
    // Same lazy copy, from the recorded positions.
    if (selectableStale_) {
        selectableStale_ = false;
        derived_.selectableItems.clear();
        for (std::size_t position : derived_.selectablePositions) {
            derived_.selectableItems.push_back(derived_.paletteItems[position]);
        }
    }
    return derived_.selectableItems;
}

const std::vector<std::string>& CommandPaletteViewState::selectableItemIDs() const {
    ensureDerived();
    return derived_.selectableItemIDs;
}

// No item when nothing is selected or the selected id is no longer in the current list.
std::optional<CommandPaletteItem> CommandPaletteViewState::selectedItem() const {
    if (!selectedItemID_) return std::nullopt;
    const auto& ids = selectableItemIDs();
    auto found = std::find(ids.begin(), ids.end(), *selectedItemID_);
    if (found == ids.end()) return std::nullopt;
    // The id's index equals its index in selectablePositions, which gives the position in
    // paletteItems.
    return derived_.paletteItems[derived_.selectablePositions[static_cast<std::size_t>(found - ids.begin())]];
}

// --- Change reactions ---

CommandPaletteViewState::Watched CommandPaletteViewState::watched() const {
    // Rebuilds first so the id generation reflects the current state.
    ensureDerived();
    // The ids are compared by their generation, which moves only when they differ.
    return Watched{query_, selectedFilter_, level_, idsGeneration_, selectedItemID_, workspaceGeneration_};
}

void CommandPaletteViewState::mutate(const std::function<void()>& change) {
    // Nested calls just run the change; only the outermost call reacts and emits, so one operation
    // yields one batch of signals.
    if (mutationDepth_ > 0) {
        change();
        return;
    }
    const Watched before = watched();
    const std::uint64_t focusBefore = searchFocusRequest_;
    const std::uint64_t itemsBefore = derivedGeneration_;
    ++mutationDepth_;
    change();
    // Runs while the depth is still raised, so the reactions' own mutate calls nest instead of
    // emitting.
    runReactions(before);
    --mutationDepth_;
    // Rebuilt before emitting so handlers read fresh items and the items check sees this rebuild.
    ensureDerived();
    emitChanges(before, focusBefore, itemsBefore);
}

void CommandPaletteViewState::runReactions(Watched before) {
    // Each round reacts to what changed since the last; a reaction's own
    // change is answered in the next round. Reactions only ever settle.
    for (int round = 0; round < 8; ++round) {
        Watched now = watched();
        const bool query = now.query != before.query;
        const bool filter = !(now.filter == before.filter);
        const bool level = !(now.level == before.level);
        const bool ids = now.idsGeneration != before.idsGeneration;
        const bool workspaces = now.workspaceGeneration != before.workspaceGeneration;
        if (!query && !filter && !level && !ids && !workspaces) return;
        before = std::move(now);
        // A query change may reset the filter instead of selecting; that filter change is then
        // answered in the next round.
        if (query) handleQueryChange();
        if (filter) selectFirstItem();
        if (level) selectFirstItem();
        // A changed id list keeps the selection if it is still present.
        if (ids) selectFirstItemIfNeeded();
        // Reloaded workspaces may remove the one the filter points at.
        if (workspaces) checkStoredWorkspaces();
    }
}

void CommandPaletteViewState::emitChanges(const Watched& before, std::uint64_t focusBefore,
                                          std::uint64_t itemsBefore) {
    bool any = false;
    auto emitIf = [&](bool changed, sigc::signal<void()>& signal) {
        if (!changed) return;
        any = true;
        signal.emit();
    };
    // Read everything first: a handler may start another operation.
    const bool query = query_ != before.query;
    const bool filter = !(selectedFilter_ == before.filter);
    const bool level = !(level_ == before.level);
    const bool items = derivedGeneration_ != itemsBefore;
    const bool selection = selectedItemID_ != before.selected;
    const bool focus = searchFocusRequest_ != focusBefore;
    emitIf(query, queryChanged_);
    emitIf(filter, filterChanged_);
    emitIf(level, levelChanged_);
    emitIf(items, itemsChanged_);
    emitIf(selection, selectionChanged_);
    emitIf(focus, focusRequested_);
    // Sent after the specific signals, and only when at least one of them was sent.
    if (any) changed_.emit();
}

void CommandPaletteViewState::handleQueryChange() {
    if (std::holds_alternative<CommandPaletteLevel::Commands>(level_.value)) {
        // A query that hides the selected workspace's chip sends the filter back to All.
        if (const auto* workspace = std::get_if<CommandPaletteFilter::Workspace>(&selectedFilter_.value)) {
            const auto& visible = visibleWorkspaces();
            const bool shown = std::any_of(visible.begin(), visible.end(),
                                           [&](const SavedWorkspace& each) { return each.id == workspace->id; });
            if (!shown) {
                // The filter's own reaction selects the first item.
                selectedFilter_ = CommandPaletteFilter::all();
                invalidate(false);
                return;
            }
        }
    }
    selectFirstItem();
}

void CommandPaletteViewState::checkStoredWorkspaces() {
    const auto* workspace = std::get_if<CommandPaletteFilter::Workspace>(&selectedFilter_.value);
    if (!workspace) return;
    const bool stored = std::any_of(workspaces_.begin(), workspaces_.end(),
                                    [&](const SavedWorkspace& each) { return each.id == workspace->id; });
    // A filter for a workspace no longer stored falls back to All.
    if (!stored) {
        selectedFilter_ = CommandPaletteFilter::all();
        invalidate(false);
    }
}

// --- Operations ---

void CommandPaletteViewState::setQuery(std::string query) {
    mutate([&] {
        // An unchanged query invalidates nothing, so no reaction or signal follows.
        if (query == query_) return;
        query_ = std::move(query);
        invalidate(false);
    });
}

void CommandPaletteViewState::setSelectedFilter(CommandPaletteFilter filter) {
    mutate([&] {
        if (filter == selectedFilter_) return;
        selectedFilter_ = std::move(filter);
        invalidate(false);
    });
}

void CommandPaletteViewState::setWorkspaceData(std::optional<Json> data) {
    mutate([&] {
        if (data == workspaceData_) return;
        workspaceData_ = std::move(data);
        // The generation bump is what triggers checkStoredWorkspaces in the reactions.
        ++workspaceGeneration_;
        // Missing, unreadable or not an array of workspaces: none.
        workspaces_.clear();
        if (workspaceData_) {
            try {
                // Any exception while decoding leaves no workspaces rather than propagating.
                workspaces_ = decodeWorkspaces(*workspaceData_);
            } catch (...) {
                workspaces_.clear();
            }
        }
        invalidate(false);
    });
}

void CommandPaletteViewState::reportItemFrame(const std::string& itemID, ItemFrame frame) {
    // Stored outside mutate, so it sends no signal; frames persist until clearFrames.
    itemFrames_[itemID] = frame;
}

void CommandPaletteViewState::setLevel(CommandPaletteLevel level) {
    // Not wrapped in mutate; every caller here runs it inside one, which reports the level change.
    level_ = std::move(level);
    invalidate(false);
}

void CommandPaletteViewState::requestSearchFocus() {
    // A counter; emitChanges requests focus whenever it moved during the operation.
    mutate([&] { ++searchFocusRequest_; });
}

void CommandPaletteViewState::push(CommandPaletteLevel level) {
    mutate([&] {
        // Level and query are saved on parallel stacks; the new level starts with an empty query
        // and no frames.
        levelStack_.push_back(level_);
        queryStack_.push_back(query_);
        setLevel(std::move(level));
        query_.clear();
        clearFrames();
        ++searchFocusRequest_;
    });
}

void CommandPaletteViewState::navigateBackOrDismiss() {
    if (levelStack_.empty()) {
        // At the root the palette is dismissed directly, without a mutation or signals.
        if (handlers_.dismiss) handlers_.dismiss();
        return;
    }
    mutate([&] {
        CommandPaletteLevel previous = std::move(levelStack_.back());
        levelStack_.pop_back();
        setLevel(std::move(previous));
        // An empty query stack restores an empty query.
        if (!queryStack_.empty()) {
            query_ = std::move(queryStack_.back());
            queryStack_.pop_back();
        } else {
            query_.clear();
        }
        clearFrames();
        ++searchFocusRequest_;
    });
}

void CommandPaletteViewState::returnToRoot() {
    mutate([&] {
        // The front of the stack is the query typed at the Commands level before the first push:
        // after "api", then actions, then applications, the stack is {"api", ""} and "api"
        // returns.
        std::string rootQuery = queryStack_.empty() ? std::string() : queryStack_.front();
        setLevel(CommandPaletteLevel::commands());
        levelStack_.clear();
        queryStack_.clear();
        query_ = std::move(rootQuery);
        clearFrames();
        ++searchFocusRequest_;
    });
}

void CommandPaletteViewState::prepareForPresentation() {
    mutate([&] {
        setLevel(CommandPaletteLevel::commands());
        levelStack_.clear();
        queryStack_.clear();
        query_.clear();
        invalidate(false);
        // Selected explicitly because reopening may change no watched value, e.g. the query
        // already empty at the Commands level.
        selectFirstItem();
        ++searchFocusRequest_;
    });
}

void CommandPaletteViewState::selectFirstItem() {
    mutate([&] {
        // Runs nested inside the caller's mutate when there is one.
        const auto& ids = selectableItemIDs();
        if (ids.empty()) {
            selectedItemID_.reset();
        } else {
            selectedItemID_ = ids.front();
        }
    });
}

void CommandPaletteViewState::selectFirstItemIfNeeded() {
    mutate([&] {
        const auto& ids = selectableItemIDs();
        // Keeps a selection still present in the list.
        if (selectedItemID_ && std::find(ids.begin(), ids.end(), *selectedItemID_) != ids.end()) return;
        selectFirstItem();
    });
}

void CommandPaletteViewState::moveSelection(int delta) {
    mutate([&] {
        const auto& ids = selectableItemIDs();
        if (ids.empty()) return;
        auto found = selectedItemID_ ? std::find(ids.begin(), ids.end(), *selectedItemID_) : ids.end();
        // No selection, or one no longer listed, starts at the first item.
        if (found == ids.end()) {
            selectFirstItem();
            return;
        }
        const auto position = static_cast<long>(found - ids.begin());
        const long last = static_cast<long>(ids.size()) - 1;
        // Clamped, not wrapped: with 3 ids at position 2, a delta of 1 stays at position 2.
        selectedItemID_ = ids[static_cast<std::size_t>(std::clamp(position + delta, 0L, last))];
    });
}

void CommandPaletteViewState::moveFilter(int delta) {
    // Outside the Commands level left goes back a level and right does nothing.
    if (!std::holds_alternative<CommandPaletteLevel::Commands>(level_.value)) {
        if (delta < 0) navigateBackOrDismiss();
        return;
    }
    mutate([&] {
        const auto filters = availableFilters();
        auto found = std::find(filters.begin(), filters.end(), selectedFilter_);
        CommandPaletteFilter next = CommandPaletteFilter::all();
        // A selected filter no longer among the available ones moves to All.
        if (found != filters.end()) {
            const auto position = static_cast<long>(found - filters.begin());
            const long last = static_cast<long>(filters.size()) - 1;
            next = filters[static_cast<std::size_t>(std::clamp(position + delta, 0L, last))];
        }
        if (next == selectedFilter_) return;
        selectedFilter_ = std::move(next);
        invalidate(false);
    });
}

// --- Activation ---

std::optional<SavedCommand> CommandPaletteViewState::current(const SavedCommand& command) const {
    // Linear lookup by id; returns the model's current copy.
    for (const auto& each : model_->commands().get()) {
        if (each.id == command.id) return each;
    }
    return std::nullopt;
}

void CommandPaletteViewState::activateSelectedItem() {
    if (auto item = selectedItem()) activate(*item);
}

void CommandPaletteViewState::activate(const CommandPaletteItem& item) {
    if (const auto* command = std::get_if<CommandPaletteItem::Command>(&item.value)) {
        // A command item opens its actions level.
        push(CommandPaletteLevel::actions(command->command));
    } else if (const auto* tab = std::get_if<CommandPaletteItem::Tab>(&item.value)) {
        if (handlers_.openTab) handlers_.openTab(tab->tab);
    } else if (const auto* action = std::get_if<CommandPaletteItem::Action>(&item.value)) {
        activate(action->action, action->command);
    } else if (const auto* application = std::get_if<CommandPaletteItem::Application>(&item.value)) {
        // The level's copy may be stale: act on the command as it is now.
        auto now = current(application->command);
        // The command vanished from the model, so the palette returns to the root instead of
        // acting.
        if (!now) {
            returnToRoot();
            return;
        }
        // Copied before dismiss so opening does not depend on the item once handlers have run.
        const OpenInApplication chosen = application->application;
        if (handlers_.dismiss) handlers_.dismiss();
        open(chosen, *now);
    }
}

void CommandPaletteViewState::activate(CommandPaletteAction action, const SavedCommand& command) {
    // The level's copy may be stale (edited or deleted elsewhere meanwhile).
    auto now = current(command);
    if (!now) {
        returnToRoot();
        return;
    }
    auto self = shared_from_this();  // a handler may drop the last other reference
    switch (action) {
        case CommandPaletteAction::openShell:
            if (handlers_.openCommand) handlers_.openCommand(*now);
            break;
        case CommandPaletteAction::edit:
            if (handlers_.editCommand) handlers_.editCommand(*now);
            break;
        case CommandPaletteAction::start:
            // Start, stop and restart go back a level afterwards; from the actions level that is
            // the command list.
            model_->run(*now);
            navigateBackOrDismiss();
            break;
        case CommandPaletteAction::stop:
            model_->stop(*now);
            navigateBackOrDismiss();
            break;
        case CommandPaletteAction::restart:
            model_->restart(*now);
            navigateBackOrDismiss();
            break;
        case CommandPaletteAction::copyPath:
            if (seams_.clipboard) seams_.clipboard->setText(now->workingDirectory);
            navigateBackOrDismiss();
            break;
        case CommandPaletteAction::openIn:
            push(CommandPaletteLevel::applications(*now));
            break;
        case CommandPaletteAction::deletion:
            // The first choice of deletion pushes a confirmation level; choosing it again there
            // deletes and returns to the root.
            if (std::holds_alternative<CommandPaletteLevel::Deletion>(level_.value)) {
                model_->deleteCommand(*now);
                returnToRoot();
            } else {
                push(CommandPaletteLevel::deletion(*now));
            }
            break;
    }
}

void CommandPaletteViewState::open(const OpenInApplication& application, const SavedCommand& command) {
    // The palette has closed already: a failure only beeps.
    seams_.openFolder(command.workingDirectory, application, [beep = seams_.beep](std::exception_ptr error) {
        if (error && beep) beep->beep();
    });
}

void CommandPaletteViewState::startOrStopSelectedCommand() {
    auto item = selectedItem();
    if (!item) return;
    const auto* command = std::get_if<CommandPaletteItem::Command>(&item->value);
    if (!command) return;
    // Acts on the item's copy; starting and stopping states are ignored.
    switch (model_->runtimeState(command->command)) {
        case app::CommandRuntimeState::idle:
            model_->run(command->command);
            break;
        case app::CommandRuntimeState::running:
            model_->stop(command->command);
            break;
        default:
            break;
    }
}

void CommandPaletteViewState::syncKeyRouter() {
    auto router = keyRouter_.lock();
    if (!router) return;
    // Wraps a member function in a closure holding the state weakly, so router callbacks do
    // nothing once it is destroyed.
    auto bind = [weak = weak_from_this()](void (CommandPaletteViewState::*operation)()) {
        return [weak, operation] {
            if (auto self = weak.lock()) ((*self).*operation)();
        };
    };
    // Moves take an argument, so they are written out instead of going through bind.
    router->moveUp = [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->moveSelection(-1);
    };
    router->moveDown = [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->moveSelection(1);
    };
    router->moveLeft = [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->moveFilter(-1);
    };
    router->moveRight = [weak = weak_from_this()] {
        if (auto self = weak.lock()) self->moveFilter(1);
    };
    router->submit = bind(&CommandPaletteViewState::activateSelectedItem);
    router->commandSubmit = bind(&CommandPaletteViewState::startOrStopSelectedCommand);
    router->cancel = bind(&CommandPaletteViewState::navigateBackOrDismiss);
    router->focusSearch = bind(&CommandPaletteViewState::requestSearchFocus);
    router->prepareForPresentation = bind(&CommandPaletteViewState::prepareForPresentation);
}

}  // namespace tavrin
