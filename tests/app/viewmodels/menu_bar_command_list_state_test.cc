// What the popover lists under each filter, search text and sort order, when
// rows may be dragged, its empty states, the settings it reads (and the bad
// values it meets there), editing and the deletion question.
#include <gtest/gtest.h>

#include "app/viewmodels/command_list_model_fixture.h"
#include "app/viewmodels/main_window_state.h"
#include "app/viewmodels/menu_bar_command_list_state.h"

namespace tavrin::testing {
namespace {

using Filter = MenuBarCommandFilter;
using Content = MenuBarCommandListState::Content;

// Each test builds its own state through makeState, after setting whatever the settings and probe
// need. This is because the model and the state read the stored workspaces, recent IDs and sort
// order when they are built.
class MenuBarCommandListStateTest : public CommandListModelTest {
protected:
    // Indices used throughout: 0 "web b", 1 "api", 2 "web a", 3 "item 10", 4 and 5 both "item 2".
    // This order is the custom order. The two equal names let the tests see how ties are ordered.
    std::vector<SavedCommand> saved = commands({"web b", "api", "web a", "item 10", "item 2", "item 2"});
    // Declared before state, so state is destroyed first and never outlives the snapshot it was
    // built with.
    MenuBarCommandSnapshot snapshot;
    // The state and, in one test, a MainWindowState both listen to this wrapper. Writes through it
    // reach them without a settingsChanged call.
    std::shared_ptr<ObservedSettingsStore> observed = std::make_shared<ObservedSettingsStore>(settings);
    // Held by pointer so makeState can replace it and a test can destroy it early with reset.
    std::unique_ptr<MenuBarCommandListState> state;

    MenuBarCommandListStateTest() {
        // The commands must be on disk before makeModel, since the model loads them when it is
        // made.
        storage->disk = saved;
        makeModel();
    }
    MenuBarCommandListState& makeState() {
        // Replaces any earlier state. A reference from an earlier call refers to a destroyed
        // object after this.
        state = std::make_unique<MenuBarCommandListState>(model, snapshot, observed);
        return *state;
    }
    // Joins the shown names with "|", e.g. "web a|web b". An empty list gives "".
    std::string listed() { return aliases(state->filteredCommands(), "|"); }
    static std::string aliases(const std::vector<SavedCommand>& list, const char* separator) {
        std::string out;
        // A command with no alias is shown by its working directory. The separator goes only
        // between entries, so there is no leading "|".
        for (const auto& c : list) out += (out.empty() ? "" : separator) + c.alias.value_or(c.workingDirectory);
        return out;
    }
    SavedWorkspace workspace(const std::string& name, std::vector<Uuid> ids) {
        // Member IDs are kept in the order given. The filter tests show that listing follows model
        // order, not this order.
        return SavedWorkspace{Uuid::random(), name, std::move(ids), std::nullopt};
    }
    void storeWorkspaces(const std::vector<SavedWorkspace>& workspaces) {
        // Writes the settings directly rather than through the wrapper. A live state sees the
        // change only after settingsChanged, which the tests call each time.
        settings->setValue("workspaceData", encodeWorkspaces(workspaces));
    }
};

TEST_F(MenuBarCommandListStateTest, FiltersSearchesAndSorts) {
    // Team holds items 4, 0 and 2 in that order. It is listed as "web b|web a|item 2", which is
    // model order.
    const auto team = workspace("Team", {saved[4].id, saved[0].id, saved[2].id});
    storeWorkspaces({team});
    // The recent list is web a, a random ID that matches no command, then api. The unknown ID is
    // skipped in the "recent" cases.
    settings->setValue("recentCommandIDs",
                       Json::array({saved[2].id.string(), Uuid::random().string(), saved[1].id.string()}));
    // Built again so the model reads the workspace and recent IDs just stored.
    makeModel();
    auto& s = makeState();
    probe().setRunning({saved[3].id, saved[0].id});
    // Captured after setRunning, so the running filter sees "web b" and "item 10".
    snapshot.capture(*model);

    struct Case {
        const char* name;
        Filter filter;
        CommandSortOrder order;
        std::string search;
        std::string listed;
        bool reorderable;
    };
    const auto custom = CommandSortOrder::custom, az = CommandSortOrder::nameAscending,
               za = CommandSortOrder::nameDescending;
    // Only these cases may be dragged: custom order with an empty search under All, or custom
    // order under Running or a known or unknown workspace. Blank text "   " still lists everything
    // but turns dragging off. Under Running the text "zzz" is ignored and dragging stays on. Under
    // A–Z numbers compare by value, so "item 2" comes before "item 10". Recent keeps its recency
    // order in both A–Z and custom.
    const std::vector<Case> cases{
        {"all, custom", Filter::all(), custom, "", "web b|api|web a|item 10|item 2|item 2", true},
        {"all web, A-Z", Filter::all(), az, "web", "web a|web b", false},
        {"all web, Z-A", Filter::all(), za, "web", "web b|web a", false},
        {"numbers by value, ties kept", Filter::all(), az, "", "api|item 2|item 2|item 10|web a|web b", false},
        {"blanks list all", Filter::all(), custom, "   ", "web b|api|web a|item 10|item 2|item 2", false},
        {"two terms", Filter::all(), custom, "it 10", "item 10", false},
        {"no match", Filter::all(), custom, "zzz", "", false},
        {"recent: recency, deleted skipped", Filter::recent(), az, "", "web a|api", false},
        {"recent in custom order", Filter::recent(), custom, "", "web a|api", false},
        {"running", Filter::running(), custom, "", "web b|item 10", true},
        {"running, A-Z", Filter::running(), az, "", "item 10|web b", false},
        {"workspace in model order", Filter::workspace(team.id), custom, "", "web b|web a|item 2", true},
        {"workspace by name", Filter::workspace(team.id), za, "", "web b|web a|item 2", false},
        {"unknown workspace lists all", Filter::workspace(Uuid::random()), custom, "", "web b|api|web a|item 10|item 2|item 2", true},
        {"search only under all", Filter::running(), custom, "zzz", "web b|item 10", true},
    };
    // The state carries over from case to case, so every case sets the filter, the order and the
    // text itself.
    for (const auto& c : cases) {
        s.selectFilter(c.filter);
        // The order is written only when it differs. settingsChanged is needed because the write
        // bypasses the wrapper.
        if (s.sortOrder() != c.order) {
            settings->setValue("menuBarCommandSortOrder", std::string(rawValue(c.order)));
            s.settingsChanged();
        }
        s.setSearchText(c.search);
        EXPECT_EQ(listed(), c.listed) << c.name;
        EXPECT_EQ(s.canReorderCommands(), c.reorderable) << c.name;
    }
    // The two items named alike keep their custom order under A–Z.
    settings->setValue("menuBarCommandSortOrder", "nameAscending");
    s.settingsChanged();
    s.selectFilter(Filter::all());
    s.setSearchText("");
    // Under A–Z "api" is first and the two "item 2" rows follow. Index 4 comes before index 5, as
    // in the custom order.
    EXPECT_EQ(s.filteredCommands()[1].id, saved[4].id);
    EXPECT_EQ(s.filteredCommands()[2].id, saved[5].id);
}

TEST_F(MenuBarCommandListStateTest, TheSearchReadsRunningPortsButNotTheCommandLine) {
    auto& s = makeState();
    // Every command line contains "echo", yet nothing matches, so the command line is not
    // searched.
    s.setSearchText("echo");  // every command line starts with it
    EXPECT_EQ(listed(), "");
    EXPECT_EQ(s.content(), Content::filterEmptyState);
    EXPECT_EQ(s.emptyState().title, "No Results");

    probe().setEndpoints({{saved[1].id, {DetectedEndpoint{"http", 5173}}}});
    s.setSearchText("5173");
    // The endpoint is set but api is not running, so port 5173 does not match yet.
    EXPECT_EQ(listed(), "");  // not running: its ports are not searched
    probe().setRunning({saved[1].id});
    // No snapshot capture comes between these lines, yet the running command's port matches at
    // once.
    EXPECT_EQ(listed(), "api");
    for (const auto& command : model->commands().get()) {
        // The model's own matchesSearch gives the same answer for each command: only api matches
        // "5173".
        EXPECT_EQ(model->matchesSearch("5173", command), command.id == saved[1].id);
    }
}

TEST_F(MenuBarCommandListStateTest, AnUnchangedModelRecomputesNothing) {
    auto& s = makeState();
    s.setSearchText("web");
    s.filteredCommands();
    // computations counts how often the list was worked out. The checks below compare it rather
    // than relying on timing.
    const auto before = s.computations();
    int changes = 0;
    s.signalChanged().connect([&] { ++changes; });
    // The probe starts with nothing running and no endpoints. Setting both empty again and
    // capturing leaves every input equal, so nothing is recomputed and no change signal fires.
    probe().setRunning({});
    probe().setEndpoints({});
    snapshot.capture(*model);
    s.filteredCommands();
    EXPECT_EQ(s.computations(), before);
    EXPECT_EQ(changes, 0);
    // A real change is seen.
    model->moveCommands({saved[2].id.string()}, saved[0].id);
    EXPECT_EQ(listed(), "web a|web b");
    EXPECT_EQ(changes, 1);
}

TEST_F(MenuBarCommandListStateTest, EmptyStatesByFilter) {
    // A workspace with no members makes the workspace filter empty while other commands exist.
    storeWorkspaces({workspace("Empty", {})});
    auto& s = makeState();
    struct Case {
        Filter filter;
        MenuBarCommandListState::EmptyState empty;
    };
    const std::vector<Case> cases{
        {Filter::recent(), {"No Recent Commands", "clock", "Run a command to see it here."}},
        {Filter::running(), {"Nothing Running", "play.circle", "Start a saved command to see it here."}},
        {Filter::workspace(s.workspaces()[0].id), {"No Commands", "terminal", "This workspace has no saved commands."}},
    };
    for (const auto& c : cases) {
        s.selectFilter(c.filter);
        EXPECT_EQ(s.content(), Content::filterEmptyState);
        EXPECT_EQ(s.emptyState(), c.empty);
    }
    s.selectFilter(Filter::all());
    // Under All with commands present, the list is shown instead of an empty state.
    EXPECT_EQ(s.content(), Content::commands);

    // No commands at all: the set-up state under every filter.
    storage->disk.clear();
    // With no saved commands, every filter shows the set-up state. This includes an unknown
    // workspace, which otherwise falls back to All.
    makeModel();
    auto& none = makeState();
    for (auto filter : {Filter::all(), Filter::recent(), Filter::running(), Filter::workspace(Uuid::random())}) {
        none.selectFilter(filter);
        EXPECT_EQ(none.content(), Content::setupEmptyState);
    }
}

TEST_F(MenuBarCommandListStateTest, WorkspacesAndSortOrderFromTheSettings) {
    const auto a = workspace("Same", {saved[0].id}), b = workspace("Same", {saved[1].id});
    storeWorkspaces({a, b});
    auto& s = makeState();
    // The three fixed chips come first, then one per stored workspace in stored order. Two
    // workspaces named "Same" give two chips, told apart only by their IDs.
    std::vector<MenuBarCommandListState::Chip> chips{{"All", Filter::all()},
                                                     {"Recent", Filter::recent()},
                                                     {"Running", Filter::running()},
                                                     {"Same", Filter::workspace(a.id)},
                                                     {"Same", Filter::workspace(b.id)}};
    EXPECT_EQ(s.chips(), chips);

    // The selected workspace removed (as the main window does): back to All.
    s.selectFilter(Filter::workspace(b.id));
    storeWorkspaces({a});
    s.settingsChanged();
    EXPECT_EQ(s.selectedFilter(), Filter::all());
    // Another one removed leaves the filter alone.
    s.selectFilter(Filter::workspace(a.id));
    // Adding b back while a is selected leaves the selection on a.
    storeWorkspaces({a, b});
    s.settingsChanged();
    EXPECT_EQ(s.selectedFilter(), Filter::workspace(a.id));

    // Bad stored values: no workspace chips, the custom order.
    const std::vector<Json> badWorkspaces{
        Json("not json ["), Json::object({{"id", a.id.string()}}),
        Json::array({a.toJson(), Json::object({{"id", "nope"}, {"name", "X"}, {"commandIDs", Json::array()}})}),
        Json(3)};
    for (const auto& bad : badWorkspaces) {
        settings->setValue("workspaceData", bad);
        s.settingsChanged();
        EXPECT_EQ(s.chips().size(), 3u) << bad.dump();
        EXPECT_EQ(s.selectedFilter(), Filter::all()) << bad.dump();
    }
    for (const auto& bad : {Json("Name"), Json(3), Json("NAMEASCENDING"), Json(nullptr)}) {
        // Setting nameDescending first makes the fall back to custom an actual change. The check
        // therefore fails if a bad value were ignored and the old order kept. "NAMEASCENDING"
        // shows that case matters.
        settings->setValue("menuBarCommandSortOrder", "nameDescending");
        s.settingsChanged();
        settings->setValue("menuBarCommandSortOrder", bad);
        s.settingsChanged();
        EXPECT_EQ(s.sortOrder(), CommandSortOrder::custom) << bad.dump();
    }

    // The sort button's cycle is stored at each step.
    std::vector<std::string> stored;
    // From custom, each press moves on: A–Z, then Z–A, then back to custom.
    for (int i = 0; i < 3; ++i) {
        s.cycleSortOrder();
        stored.push_back(*settings->stringValue("menuBarCommandSortOrder"));
    }
    EXPECT_EQ(stored, (std::vector<std::string>{"nameAscending", "nameDescending", "custom"}));
}

TEST_F(MenuBarCommandListStateTest, FollowsWhatTheMainWindowWritesThroughTheWrapper) {
    const auto team = workspace("Team", {saved[0].id, saved[2].id});
    storeWorkspaces({team});
    // Observed values the window needs in order to be built. This test does not check them.
    Observed<std::optional<CommandListFilter>> destination;
    Observed<std::optional<Uuid>> selection;
    MainWindowState window(model, observed, destination, selection);
    // Taken after the window connects and before the state does. The final count can then show
    // that the state left nothing behind.
    const auto slotsBefore = observed->signalChanged().size();
    auto& s = makeState();
    s.selectFilter(Filter::workspace(team.id));
    EXPECT_EQ(listed(), "web b|web a");
    int changes = 0;
    s.signalChanged().connect([&] { ++changes; });

    // The sidebar renames and adds workspaces; the chips follow at once.
    window.renameWorkspace(team, "Crew");
    window.createWorkspace("Ops");
    std::vector<std::string> titles;
    for (const auto& chip : s.chips()) titles.push_back(chip.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"All", "Recent", "Running", "Crew", "Ops"}));
    EXPECT_EQ(s.selectedFilter(), Filter::workspace(team.id));
    // Only "at least one" is checked, since the number of notifications per write is not fixed
    // here.
    EXPECT_GT(changes, 0);

    // The main window's sort button orders this list too.
    window.cycleSortOrder();
    EXPECT_EQ(s.sortOrder(), CommandSortOrder::nameAscending);
    EXPECT_EQ(listed(), "web a|web b");

    // A key this list does not show recomputes nothing.
    s.filteredCommands();
    const auto computed = s.computations();
    changes = 0;
    // The display mode key does not affect this list, so neither the count nor the signal moves.
    observed->setValue(MainWindowState::kCommandDisplayModeKey, "grid");
    s.filteredCommands();
    EXPECT_EQ(s.computations(), computed);
    EXPECT_EQ(changes, 0);

    // This list's sort button writes through the wrapper, so the main window
    // (and whatever else follows it) hears of it.
    std::vector<std::string> keys;
    observed->signalChanged().connect([&](const std::string& key) { keys.push_back(key); });
    // Exactly one key is written, and the window reads Z–A from it.
    s.cycleSortOrder();
    EXPECT_EQ(keys, (std::vector<std::string>{"menuBarCommandSortOrder"}));
    EXPECT_EQ(window.sortOrder(), CommandSortOrder::nameDescending);
    EXPECT_EQ(s.sortOrder(), CommandSortOrder::nameDescending);
    EXPECT_EQ(listed(), "web b|web a");

    // The selected workspace removed elsewhere: back to All.
    observed->setValue("workspaceData", encodeWorkspaces({workspace("Other", {})}));
    EXPECT_EQ(s.selectedFilter(), Filter::all());

    // Gone, the list leaves no connection behind on the wrapper, which lives on.
    state.reset();
    // The one extra connection is the test's own, made just above. The write after reset would
    // then reach no destroyed state.
    EXPECT_EQ(observed->signalChanged().size(), slotsBefore + 1);
    observed->setValue("menuBarCommandSortOrder", "custom");
}

TEST_F(MenuBarCommandListStateTest, EditingAndTheDeletionQuestion) {
    auto& s = makeState();
    // With nothing pending, the generic title is shown.
    EXPECT_EQ(s.deletionTitle(), "Delete this command?");
    s.requestDeletion(saved[0]);
    EXPECT_TRUE(s.isConfirmingDeletion().get());
    EXPECT_EQ(s.deletionTitle(), "Delete web b?");
    auto noAlias = saved[1];
    noAlias.alias.reset();
    // A second request replaces the first. With no alias, the title uses the working directory,
    // folder().
    s.requestDeletion(noAlias);
    EXPECT_EQ(s.deletionTitle(), "Delete " + folder().string() + "?");
    EXPECT_EQ(s.deletionConfirmation().message, "Its saved definition, tmux session, runner, and log will be deleted.");
    EXPECT_EQ(s.deletionConfirmation().destructiveTitle, "Delete Command");
    // Dismissed: nothing deleted, the command kept for the title.
    s.deletionDismissed();
    EXPECT_FALSE(s.isConfirmingDeletion().get());
    idle();
    EXPECT_EQ(model->commands().get().size(), saved.size());
    EXPECT_EQ(s.deletionTitle(), "Delete " + folder().string() + "?");

    s.requestDeletion(saved[0]);
    s.confirmDeletion();
    // Confirming clears the pending command at once. The model removes it only after idle(), and
    // the title returns to the generic one.
    EXPECT_FALSE(s.commandPendingDeletion());
    idle();
    EXPECT_EQ(model->commands().get().size(), saved.size() - 1);
    EXPECT_EQ(s.deletionTitle(), "Delete this command?");

    // Editing answers what the model answers.
    s.edit(saved[1]);
    // A missing folder makes saveEdit return false. It raises the model's alert and keeps the
    // editor's command set.
    EXPECT_FALSE(s.saveEdit((folder() / "missing").string(), "npm start", "api"));
    EXPECT_TRUE(model->alert().get().has_value());
    EXPECT_EQ(s.commandToEdit().get(), saved[1]);
    EXPECT_TRUE(s.saveEdit(folder().string(), "npm start", "api 2"));
    s.editorClosed();
    EXPECT_FALSE(s.commandToEdit().get());
    // Index 0 is now api, because web b, formerly first, was deleted above.
    EXPECT_EQ(model->commands().get()[0].alias, "api 2");
}

}  // namespace
}  // namespace tavrin::testing
