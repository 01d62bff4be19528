// The main window without widgets, on a settings file of the test's own: the
// destination rule, the stored layout and sort order, the change reactions,
// the workspaces with their drop handler, and bad stored values.
#include "app/viewmodels/command_list_model_fixture.h"

#include <fstream>

#include "app/viewmodels/main_window_state.h"
#include "app/viewmodels/sort_button_presentation.h"
#include "core/command_store.h"
#include "core/file_system.h"
#include "mcp/mcp_process.h"
#include "core/json_decoding.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Fixture that adds the window's two observed values (the filter and the selection), a settings
// wrapper over the fixture's settings, and the state under test. Each test either calls start() or
// builds the state itself over a model it prepared.
class MainWindowStateTest : public CommandListModelTest {
protected:
    // The filter starts on the dashboard. As the destination test shows, nullopt stands for a
    // selected workspace and reads as the dashboard destination.
    Observed<std::optional<CommandListFilter>> filter{CommandListFilter::dashboard};
    Observed<std::optional<Uuid>> selection;
    // One wrapper shared with every state a test builds. Tests connect to its change signal to
    // count which keys were written.
    std::shared_ptr<ObservedSettingsStore> defaults;
    std::unique_ptr<MainWindowState> state;

    // Made before any state, so each state in a test reads and writes the same settings through
    // the same wrapper.
    MainWindowStateTest() { defaults = std::make_shared<ObservedSettingsStore>(settings); }
    ~MainWindowStateTest() override {
        state.reset();  // ends the monitoring loop before the runtime goes
        // Runs whatever the teardown left queued while the fixture's runtime still exists.
        runtime->runUntilIdle();
    }

    // A model whose store holds `names` (aliases), and the window over it.
    std::vector<SavedCommand> start(std::initializer_list<const char*> names) {
        // The stored commands are seeded before the model is made, so the model starts over
        // exactly these commands.
        storage->disk = commands(names);
        makeModel();
        state = std::make_unique<MainWindowState>(model, defaults, filter, selection);
        // Returns the commands in stored order, so tests pick them by position: with start({"b",
        // "a", "c"}), entry 2 is "c".
        return storage->disk;
    }
    // The list as `tavrin-mcp` and the popover read it: the raw stored value.
    std::optional<Json> stored() const { return settings->value("workspaceData"); }
    // Names in the order workspaces() returns them, which is the stored order that drops
    // rearrange.
    std::vector<std::string> names() const {
        std::vector<std::string> all;
        for (const auto& workspace : state->workspaces()) all.push_back(workspace.name);
        return all;
    }
    // Searches by name. With no match it marks the test failed and returns a default workspace, so
    // the test goes on and its later checks fail rather than crash.
    SavedWorkspace workspace(const std::string& name) const {
        for (const auto& each : state->workspaces()) {
            if (each.name == name) return each;
        }
        ADD_FAILURE() << "no workspace " << name;
        return {};
    }
    // Overwrites the settings file's bytes directly, past the store, so a test can leave the file
    // unreadable; the truncate flag drops the old content.
    void writeSettingsFile(const std::string& bytes) const {
        std::ofstream(settings->file(), std::ios::binary | std::ios::trunc) << bytes;
    }
    // Gives a list as one string, which tests compare with values such as "cba" for three
    // one-letter aliases.
    std::string titles(const std::vector<SavedCommand>& list) const { return aliases(list); }
    // Maps the selected id back to its alias through the model's list. It gives nullopt when
    // nothing is selected or when the id is not in the list.
    std::optional<std::string> selectedAlias() const {
        for (const auto& command : model->commands().get()) {
            if (selection.get() == command.id) return command.alias;
        }
        return std::nullopt;
    }
};

TEST_F(MainWindowStateTest, TheDestinationDecidesWhatShowsAndWhichToolbarControlsAppear) {
    start({"a"});
    struct Case {
        std::optional<CommandListFilter> filter;
        CommandListFilter destination;
        bool sort, picker;
    };
    // Each row holds the filter to set, the destination expected, and whether the sort control and
    // the layout picker show. For example, ports hides both, while detail keeps the sort control
    // but drops the picker.
    const Case cases[] = {
        {CommandListFilter::dashboard, CommandListFilter::dashboard, true, true},
        {std::nullopt, CommandListFilter::dashboard, true, true},  // a workspace
        {CommandListFilter::detail, CommandListFilter::detail, true, false},
        {CommandListFilter::ports, CommandListFilter::ports, false, false},
        {CommandListFilter::settings, CommandListFilter::settings, false, false},
    };
    // The rows run in sequence on one state, so each one also checks that the answers follow a
    // changed filter and not the starting value.
    for (const auto& c : cases) {
        filter.set(c.filter);
        EXPECT_EQ(state->destination(), c.destination);
        EXPECT_EQ(state->showsCommandSortControl(), c.sort);
        EXPECT_EQ(state->showsLayoutPicker(), c.picker);
    }
}

TEST_F(MainWindowStateTest, TheSortButtonCyclesThroughThreeOrdersAndStoresEachAtOnce) {
    start({"b", "a", "c"});
    // With nothing stored, the order reads as custom.
    EXPECT_EQ(state->sortOrder(), CommandSortOrder::custom);
    // What each press should give: the stored text, and the button's title, symbol and help.
    const struct {
        const char* stored;
        const char* title;
        const char* symbol;
        const char* help;
    } steps[] = {
        {"nameAscending", "A\u2013Z", "arrow.down", "Sorted A\u2013Z. Click to sort Z\u2013A."},
        {"nameDescending", "Z\u2013A", "arrow.up", "Sorted Z\u2013A. Click to use custom order."},
        {"custom", "Custom", "line.3.horizontal", "Sorted in custom order. Click to sort A\u2013Z."},
    };
    std::vector<std::string> signalled;
    // Records the key of every change signal. The connection ends when the test's scope does.
    ScopedConnection watch = defaults->signalChanged().connect([&](const std::string& key) { signalled.push_back(key); });
    for (const auto& step : steps) {
        // Each press moves custom to nameAscending, then to nameDescending, then back to custom,
        // and writes the new value before returning.
        state->cycleSortOrder();
        EXPECT_EQ(settings->stringValue("menuBarCommandSortOrder"), step.stored);
        const auto shown = SortButtonPresentation::of(state->sortOrder());
        EXPECT_EQ(shown.title, step.title);
        EXPECT_EQ(shown.symbol, step.symbol);
        EXPECT_EQ(shown.help, step.help);
    }
    // Three presses give exactly three signals, all for the sort key. No other key is written and
    // no write is held back or merged.
    EXPECT_EQ(signalled, std::vector<std::string>(3, "menuBarCommandSortOrder"));
    // The same setting as the popover's: a value it stored shows here.
    settings->setValue("menuBarCommandSortOrder", "nameDescending");
    // "b", "a", "c" under nameDescending read "cba", in both the dashboard list and the sorted
    // list.
    EXPECT_EQ(titles(state->dashboardCommands()), "cba");
    EXPECT_EQ(titles(state->sortedCommands()), "cba");
}

TEST_F(MainWindowStateTest, StoredTextsThatNameNoCaseAndAnUnreadableFileReadAsDefaults) {
    start({"a"});
    // An unknown text, a number, the wrong case ("Grid") and null each read as the defaults: list
    // and custom.
    for (const Json& odd : {Json("tiles"), Json(3), Json("Grid"), Json(nullptr)}) {
        settings->setValue("commandDisplayMode", odd);
        settings->setValue("menuBarCommandSortOrder", odd);
        EXPECT_EQ(state->commandDisplayMode(), CommandDisplayMode::list) << odd.dump();
        EXPECT_EQ(state->sortOrder(), CommandSortOrder::custom) << odd.dump();
    }
    // A valid mode is stored as lower-case text and read back.
    state->setCommandDisplayMode(CommandDisplayMode::grid);
    EXPECT_EQ(settings->stringValue("commandDisplayMode"), "grid");
    EXPECT_EQ(state->commandDisplayMode(), CommandDisplayMode::grid);

    // With the file unreadable, every read falls back: list, custom and no workspaces.
    writeSettingsFile("{not json");
    EXPECT_EQ(state->commandDisplayMode(), CommandDisplayMode::list);
    EXPECT_EQ(state->sortOrder(), CommandSortOrder::custom);
    EXPECT_TRUE(state->workspaces().empty());
    // Writing still works after an unreadable file, and the setter stores "list".
    state->setCommandDisplayMode(CommandDisplayMode::list);
    EXPECT_EQ(settings->stringValue("commandDisplayMode"), "list");
}

TEST_F(MainWindowStateTest, OpeningACommandSetsTheSelectionBeforeTheDestinationAndLeavesTheWorkspace) {
    auto list = start({"a", "b", "c"});
    // Creating a workspace selects it and clears the filter, which the assert below relies on.
    state->createWorkspace("Dev");
    state->addCommand(list[0].id, workspace("Dev").id);
    ASSERT_EQ(filter.get(), std::nullopt);
    EXPECT_EQ(selection.get(), std::nullopt);  // a membership change runs no rule
    // The workspace's only member, "a", is the first visible command.
    state->selectFirstVisibleCommandIfNeeded();
    EXPECT_EQ(selection.get(), list[0].id);  // the only visible command

    // What each change saw of the destination: the selection came first, and
    // the workspace was left once the destination was the detail.
    std::vector<std::pair<std::string, std::optional<CommandListFilter>>> order;
    // Each handler records the filter that was current when its value changed, so the expected
    // list shows the order of the two changes.
    ScopedConnection a = selection.signalChanged().connect([&] { order.emplace_back("selection", filter.get()); });
    ScopedConnection c = state->selectedWorkspaceID.signalChanged().connect(
        [&] { order.emplace_back("workspace", filter.get()); });
    // The selection changed while the filter was still nullopt. The workspace was cleared only
    // after the filter became detail.
    state->openCommand(list[2]);
    const std::vector<std::pair<std::string, std::optional<CommandListFilter>>> expected{
        {"selection", std::nullopt}, {"workspace", CommandListFilter::detail}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(selection.get(), list[2].id);
    EXPECT_EQ(filter.get(), CommandListFilter::detail);
    EXPECT_EQ(state->selectedWorkspaceID.get(), std::nullopt);
}

TEST_F(MainWindowStateTest, TheSelectionFollowsTheVisibleCommandsOnEveryDestination) {
    auto list = start({"b", "a", "c"});
    // Moving to detail with nothing selected picks the first visible command.
    filter.set(CommandListFilter::detail);
    EXPECT_EQ(selectedAlias(), "b");  // custom order: the first stored
    // Custom is stored explicitly so the next press goes to A–Z. Clearing the selection lets that
    // change pick again.
    settings->setValue("menuBarCommandSortOrder", "custom");
    selection.set(std::nullopt);
    state->cycleSortOrder();  // A–Z
    // The sort change alone runs the rule, and "a" comes first in A–Z.
    EXPECT_EQ(selectedAlias(), "a");
    // Ports and settings list no commands, so a selection there is cleared. Going back to detail
    // picks the first command again.
    for (auto away : {CommandListFilter::ports, CommandListFilter::settings}) {
        selection.set(list[2].id);
        filter.set(away);
        EXPECT_EQ(selection.get(), std::nullopt);
        EXPECT_TRUE(state->commandsForActiveFilter().empty());
        filter.set(CommandListFilter::detail);
        EXPECT_EQ(selectedAlias(), "a");
    }
    // On the dashboard a listed selection stays; one outside the workspace goes.
    filter.set(CommandListFilter::dashboard);
    // With no workspace selected, "c" is listed on the dashboard, so the rule keeps it.
    selection.set(list[2].id);
    state->selectFirstVisibleCommandIfNeeded();
    EXPECT_EQ(selectedAlias(), "c");
    // The new workspace becomes selected, and its empty list drops "c".
    state->createWorkspace("Dev");
    EXPECT_EQ(selection.get(), std::nullopt);  // an empty workspace shows nothing
    // Dev holds "c" and "b". "b" comes first both in stored order and in A–Z, so it is picked.
    state->addCommand(list[2].id, workspace("Dev").id);
    state->addCommand(list[0].id, workspace("Dev").id);
    state->selectFirstVisibleCommandIfNeeded();
    EXPECT_EQ(selectedAlias(), "b");
    // A new endpoint table runs the rule too.
    selection.set(list[1].id);
    // "a" is not a member of Dev, and the endpoint change alone moves the selection to "b".
    probe().setEndpoints({{list[0].id, {DetectedEndpoint{"http", 3000}}}});
    EXPECT_EQ(selectedAlias(), "b");
}

TEST_F(MainWindowStateTest, TheDashboardListsTheSelectedWorkspacesMembersInListOrderWhateverTheirOrder) {
    auto list = start({"a", "b", "c", "d"});
    state->createWorkspace("Dev");
    const auto dev = workspace("Dev").id;
    // The members are added as d, a, c but listed as "acd", which is the command list's order.
    for (int i : {3, 0, 2}) state->addCommand(list[i].id, dev);
    state->addCommand(Uuid::random(), dev);  // names no command
    // The id that names no command is skipped in both lists.
    EXPECT_EQ(titles(state->workspaceFilteredCommands()), "acd");
    EXPECT_EQ(titles(state->commandsForActiveFilter()), "acd");
    // Two presses from custom reach Z–A, which reverses the members to "dca".
    state->cycleSortOrder();
    state->cycleSortOrder();  // Z–A
    EXPECT_EQ(titles(state->dashboardCommands()), "dca");
    filter.set(CommandListFilter::detail);  // detail shows every command
    EXPECT_EQ(titles(state->commandsForActiveFilter()), "abcd");
    // A selected workspace that vanished shows every command.
    filter.set(std::nullopt);
    // A random id names no workspace, so every command shows.
    state->selectedWorkspaceID.set(Uuid::random());
    EXPECT_EQ(titles(state->commandsForActiveFilter()), "abcd");
}

TEST_F(MainWindowStateTest, DroppingAWorkspaceOnAnotherMovesItAndOtherPayloadsAreRefused) {
    auto list = start({"x"});
    struct Case {
        const char* dragged;
        const char* target;
        const char* result;
    };
    // Each case recreates A, B and C, then drops one on another. The results match the dragged one
    // taking the target's former index: A on C gives [B, C] and then A at index 2, so "BCA"; C on
    // A gives C at index 0, so "CAB".
    const Case moves[] = {{"A", "C", "BCA"}, {"C", "A", "CAB"}, {"A", "B", "BAC"}};
    for (const auto& move : moves) {
        // Clears the stored list so each case starts with exactly three workspaces.
        settings->removeValue("workspaceData");
        for (auto name : {"A", "B", "C"}) state->createWorkspace(name);
        // The payload is the prefix followed by the dragged workspace's id text, and a completed
        // move returns true.
        EXPECT_TRUE(state->handleDrop("workspace:" + workspace(move.dragged).id.string(), workspace(move.target)));
        std::string shown;
        for (const auto& name : names()) shown += name;
        EXPECT_EQ(shown, move.result) << move.dragged << " on " << move.target;
    }
    // Snapshot of the raw setting, used to show that no refused drop writes anything.
    const auto before = stored();
    const auto a = workspace("A");
    // Every payload here must be refused. The list includes one-megabyte strings, both bare and
    // after the prefix.
    const std::string refused[] = {
        "workspace:" + a.id.string(),              // onto itself
        "workspace:not-a-uuid",                    // garbage after the prefix
        "workspace:" + Uuid::random().string(),    // a workspace that vanished
        "Workspace:" + workspace("B").id.string(), // the prefix is matched exactly
        "workspace:" + list[0].id.string(),        // a command behind the prefix
        " " + list[0].id.string(),                 // anything around the id
        "",
        std::string(1 << 20, 'x'),
        "workspace:" + std::string(1 << 20, 'x'),
    };
    for (const auto& payload : refused) {
        // The substring keeps failure messages short for the megabyte payloads.
        EXPECT_FALSE(state->handleDrop(payload, a)) << payload.substr(0, 60);
    }
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(filter.get(), std::nullopt);  // the last created stays selected
    // C, the last one created, stays selected through every move and refusal.
    EXPECT_EQ(state->selectedWorkspaceID.get(), workspace("C").id);
}

TEST_F(MainWindowStateTest, DroppingACommandAddsItOnceAndADeletedOneIsRefused) {
    auto list = start({"a", "b"});
    state->createWorkspace("Dev");
    const auto dev = workspace("Dev");
    // A bare command id adds that command to the target workspace.
    EXPECT_TRUE(state->handleDrop(list[1].id.string(), dev));
    EXPECT_TRUE(state->handleDrop(list[0].id.lowercaseString(), dev));  // lower case reads too
    // Members keep the order they were dropped in: "b" first, then "a".
    EXPECT_EQ(workspace("Dev").commandIDs, (std::vector<Uuid>{list[1].id, list[0].id}));
    EXPECT_TRUE(state->handleDrop(list[1].id.string(), workspace("Dev")));  // already listed
    EXPECT_EQ(workspace("Dev").commandIDs, (std::vector<Uuid>{list[1].id, list[0].id}));
    EXPECT_FALSE(state->handleDrop(Uuid::random().string(), workspace("Dev")));  // no such command
    // A target deleted meanwhile takes nothing.
    auto gone = SavedWorkspace{Uuid::random(), "Gone", {}, std::nullopt};
    const auto before = stored();
    EXPECT_FALSE(state->handleDrop(list[0].id.string(), gone));
    EXPECT_EQ(stored(), before);
}

TEST_F(MainWindowStateTest, CreateRenameAndDeleteKeepTheStoredListAndTheSelectionRight) {
    auto list = start({"a", "b"});
    // Starting on ports shows that creating a workspace switches the filter to the workspace
    // (nullopt).
    filter.set(CommandListFilter::ports);
    state->createWorkspace("Dev");
    EXPECT_EQ(state->selectedWorkspaceID.get(), workspace("Dev").id);
    EXPECT_EQ(filter.get(), std::nullopt);
    // A new workspace has no members, so its dashboard is empty.
    EXPECT_TRUE(state->dashboardCommands().empty());
    state->createWorkspace("Ops  ");  // the name as given
    EXPECT_EQ(names(), (std::vector<std::string>{"Dev", "Ops  "}));

    // The stored form: upper-case ids, no anchor folder of our own.
    const auto raw = *stored();
    // The setting holds a JSON array of records. Each id survives a parse round trip unchanged, so
    // it was written in its canonical text.
    ASSERT_TRUE(raw.is_array());
    for (const auto& record : raw) {
        const auto id = record.at("id").get<std::string>();
        EXPECT_EQ(id, Uuid::parse(id)->string());
        EXPECT_FALSE(record.contains("anchorDirectory"));
        EXPECT_TRUE(record.at("commandIDs").is_array());
    }

    const auto dev = workspace("Dev");
    // Renaming keeps the workspace's position. Ops, created last, stays selected.
    state->renameWorkspace(dev, "Development");
    EXPECT_EQ(names(), (std::vector<std::string>{"Development", "Ops  "}));
    EXPECT_EQ(state->selectedWorkspaceID.get(), workspace("Ops  ").id);  // unchanged by renaming
    // Renaming a workspace that is not in the list changes nothing.
    state->renameWorkspace(SavedWorkspace{Uuid::random(), "Gone", {}, std::nullopt}, "Back");
    EXPECT_EQ(names(), (std::vector<std::string>{"Development", "Ops  "}));

    // Deleting another workspace leaves the selection alone.
    state->sheets().requestWorkspaceRemoval(workspace("Development"));
    state->deletePendingWorkspace();
    EXPECT_EQ(names(), (std::vector<std::string>{"Ops  "}));
    EXPECT_EQ(state->selectedWorkspaceID.get(), workspace("Ops  ").id);
    EXPECT_EQ(filter.get(), std::nullopt);
    EXPECT_EQ(state->sheets().workspacePendingRemoval.get(), std::nullopt);
    // Deleting the selected one shows the dashboard with every command.
    state->sheets().requestWorkspaceRemoval(workspace("Ops  "));
    // Deleting the selected workspace returns to the dashboard with every command. The commands
    // themselves are not deleted.
    state->deletePendingWorkspace();
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(state->selectedWorkspaceID.get(), std::nullopt);
    EXPECT_EQ(filter.get(), CommandListFilter::dashboard);
    EXPECT_EQ(titles(state->dashboardCommands()), "ab");
    EXPECT_EQ(model->commands().get().size(), 2u);
    state->deletePendingWorkspace();  // nothing pending: nothing happens
    // After the last deletion the setting holds an empty array; it is not removed.
    EXPECT_EQ(stored(), Json::array());
}

TEST_F(MainWindowStateTest, AnAnchorFolderReadFromTheSettingSurvivesEveryOperation) {
    auto list = start({"a", "b"});
    const auto id = Uuid::random();
    // The raw setting is seeded directly, with a lower-case id and an anchor folder. The state
    // reads it without being rebuilt.
    settings->setValue("workspaceData", Json::array({Json{{"id", id.lowercaseString()},
                                                          {"name", "Anchored"},
                                                          {"commandIDs", Json::array({list[0].id.string()})},
                                                          {"anchorDirectory", "/srv/app"}}}));
    // Rename, drop and create each rewrite the whole list, and the anchor folder is carried
    // through all three.
    state->renameWorkspace(workspace("Anchored"), "Still anchored");
    state->handleDrop(list[1].id.string(), workspace("Still anchored"));
    state->createWorkspace("Plain");
    const auto raw = *stored();
    EXPECT_EQ(raw[0].at("anchorDirectory"), "/srv/app");
    EXPECT_EQ(raw[0].at("id"), id.string());  // written back in upper case
    EXPECT_EQ(raw[0].at("commandIDs"), Json::array({list[0].id.string(), list[1].id.string()}));
    // The new workspace is written without the anchor key.
    EXPECT_FALSE(raw[1].contains("anchorDirectory"));
}

TEST_F(MainWindowStateTest, DuplicatingAndRemovingActOnTheSelectedWorkspaceOnly) {
    auto list = start({"a", "b"});
    state->createWorkspace("Other");
    state->addCommand(list[0].id, workspace("Other").id);
    state->createWorkspace("Dev");
    state->addCommand(list[0].id, workspace("Dev").id);
    state->addCommand(list[1].id, workspace("Dev").id);
    // Dev, created last, is selected, so the remove action exists.
    ASSERT_TRUE(state->removeFromWorkspaceAction());
    state->selectFirstVisibleCommandIfNeeded();

    const auto selectedBefore = selection.get();
    ASSERT_EQ(selectedBefore, list[0].id);
    // The copy goes into the model right after the original (index 1). It is appended to the
    // selected workspace only, and Other is unchanged.
    state->duplicateCommand(list[0]);
    const auto& commands = model->commands().get();
    ASSERT_EQ(commands.size(), 3u);
    const auto copy = commands[1];  // right after the original
    EXPECT_EQ(workspace("Dev").commandIDs, (std::vector<Uuid>{list[0].id, list[1].id, copy.id}));
    EXPECT_EQ(workspace("Other").commandIDs, std::vector<Uuid>{list[0].id});
    // Dev's members in list order are "a", its copy (also aliased "a"), then "b", which gives
    // "aab".
    EXPECT_EQ(titles(state->dashboardCommands()), "aab");
    EXPECT_EQ(selection.get(), selectedBefore);

    // Calling the action with "a" removes it from Dev alone. The command stays in the model and in
    // Other.
    state->removeFromWorkspaceAction()(list[0]);
    EXPECT_EQ(workspace("Dev").commandIDs, (std::vector<Uuid>{list[1].id, copy.id}));
    EXPECT_EQ(workspace("Other").commandIDs, std::vector<Uuid>{list[0].id});
    EXPECT_EQ(model->commands().get().size(), 3u);

    // Without a selected workspace: no action, and a copy joins nothing.
    filter.set(CommandListFilter::dashboard);
    state->selectedWorkspaceID.set(std::nullopt);
    // With no selected workspace, the action is empty and a copy joins no workspace.
    EXPECT_FALSE(state->removeFromWorkspaceAction());
    state->duplicateCommand(list[1]);
    EXPECT_EQ(model->commands().get().size(), 4u);
    EXPECT_EQ(workspace("Dev").commandIDs.size(), 2u);
    // A command deleted meanwhile: the model's alert, no membership.
    auto gone = command("gone");
    state->selectedWorkspaceID.set(workspace("Dev").id);
    state->duplicateCommand(gone);
    EXPECT_EQ(workspace("Dev").commandIDs.size(), 2u);
    EXPECT_TRUE(model->alert().get().has_value());
}

TEST_F(MainWindowStateTest, ADeletedCommandLeavesEveryWorkspaceAndTheSelectionMovesOn) {
    auto list = start({"a", "b", "c"});
    // The first showing starts the monitoring loop, and idle lets its first pass finish before the
    // workspaces change.
    state->contentShown();
    idle();
    state->createWorkspace("One");
    for (const auto& c : list) state->addCommand(c.id, workspace("One").id);
    state->createWorkspace("Two");
    state->addCommand(list[1].id, workspace("Two").id);
    filter.set(CommandListFilter::detail);
    selection.set(list[1].id);

    // Deletion is requested on the sheet, then confirmed.
    state->sheets().requestCommandDeletion(list[1]);
    state->sheets().deletePendingCommand();
    EXPECT_EQ(selection.get(), std::nullopt);  // at once
    // Once the queued work runs, "b" leaves both workspaces. Two is left empty, not deleted, and
    // detail's rule picks "a".
    idle();
    EXPECT_EQ(workspace("One").commandIDs, (std::vector<Uuid>{list[0].id, list[2].id}));
    EXPECT_TRUE(workspace("Two").commandIDs.empty());
    EXPECT_EQ(selectedAlias(), "a");
}

TEST_F(MainWindowStateTest, AnUnreadableCommandListKeepsEveryMembershipUntilALoadSucceeds) {
    auto list = commands({"a", "b"});
    storage->disk = list;
    // The model's first load fails, so commandsLoaded stays false.
    storage->failLoad = true;
    makeModel();
    ASSERT_FALSE(model->commandsLoaded().get());
    const auto id = Uuid::random();
    const auto gone = Uuid::random();
    // Dev holds "a" and an id that names no command.
    settings->setValue("workspaceData", encodeWorkspaces({SavedWorkspace{id, "Dev", {list[0].id, gone}, std::nullopt}}));
    state = std::make_unique<MainWindowState>(model, defaults, filter, selection);
    state->selectedWorkspaceID.set(id);
    state->contentShown();
    idle();
    // While the commands are unread, the unknown id is kept and no membership is pruned.
    EXPECT_EQ(workspace("Dev").commandIDs, (std::vector<Uuid>{list[0].id, gone}));
    EXPECT_EQ(state->selectedWorkspaceID.get(), id);

    storage->failLoad = false;
    // With loading working again, a probe pass loads the commands. The unknown id is pruned, the
    // selected workspace stays, and the selection picks "a".
    probe().pass(false);
    idle();
    ASSERT_TRUE(model->commandsLoaded().get());
    EXPECT_EQ(workspace("Dev").commandIDs, std::vector<Uuid>{list[0].id});
    EXPECT_EQ(state->selectedWorkspaceID.get(), id);  // a selected workspace stays
    EXPECT_EQ(selectedAlias(), "a");
}

TEST_F(MainWindowStateTest, AStoredListThatDoesNotDecodeShowsNoneAndIsKeptAsideByTheNextWrite) {
    auto list = start({"a"});
    // The file where a raw value that does not decode is copied before it is overwritten.
    const auto aside = settings->file().parent_path() / "workspaceData.unreadable.json";
    // An object and an array holding a number: neither decodes as a workspace list.
    for (const Json& odd : {Json{{"x", 1}}, Json::array({1})}) {
        settings->setValue("workspaceData", odd);
        EXPECT_TRUE(state->workspaces().empty());
        state->contentShown();
        state->reconcileWorkspaces();  // nothing to change, nothing written
        EXPECT_EQ(stored(), odd);
        EXPECT_FALSE(fileExists(aside));

        // The first write after a failed decode copies the raw value to the side file, then stores
        // a list holding only the new workspace.
        state->createWorkspace("Fresh");
        EXPECT_EQ(names(), std::vector<std::string>{"Fresh"});
        ASSERT_TRUE(fileExists(aside));
        EXPECT_EQ(parseJson(readFile(aside)), odd);
        // A readable list is not copied again: the copy holds the last loss.
        state->createWorkspace("Second");
        EXPECT_EQ(parseJson(readFile(aside)), odd);
        // Removed so the next case starts without the copy.
        std::filesystem::remove(aside);
    }
}

TEST_F(MainWindowStateTest, TheServerListsTheWorkspacesTheWindowStored) {
    auto list = commands({"a", "b"});
    // The commands are saved in a real store under the test's paths, so the server reads the same
    // list.
    CommandStore(paths).save(list, 1);
    makeModelOverRealStore();
    // The settings file where the server looks for the application's domain.
    const auto config = dir / "config";
    auto store = std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain,
                                                 config / "tavrin" / "com.tavrin.app.json");
    state = std::make_unique<MainWindowState>(model, std::make_shared<ObservedSettingsStore>(store), filter, selection);
    state->createWorkspace("Dev");
    state->createWorkspace("Ops");
    // "b" is dropped onto Dev (index 0), then Ops (index 1) is dragged onto Dev. Ops becomes first
    // and Dev moves to index 1.
    ASSERT_TRUE(state->handleDrop(list[1].id.string(), state->workspaces()[0]));
    ASSERT_TRUE(state->handleDrop("workspace:" + state->workspaces()[1].id.string(), state->workspaces()[0]));
    const auto dev = state->workspaces()[1];

    ChildProcess::Options options;
    // Copies the environment without the two variables, then sets them to the test's folders, so
    // the server reads only this test's files.
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("TAVRIN_HOME=") && !text.starts_with("XDG_CONFIG_HOME=")) options.environment.emplace_back(text);
    }
    options.environment.push_back("TAVRIN_HOME=" + paths.rootDirectory().string());
    options.environment.push_back("XDG_CONFIG_HOME=" + config.string());
    ChildProcess server(builtServerExecutable(), options);
    // One JSON-RPC request on a single line, calling the list_commands tool, and one line read
    // back as the reply.
    server.write(Json{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "tools/call"},
                      {"params", {{"name", "list_commands"}, {"arguments", Json::object()}}}}
                     .dump() +
                 "\n");
    const auto reply = server.readLine();
    ASSERT_TRUE(reply.has_value());
    const auto listed = parseJson(*reply).at("result").at("structuredContent");
    // The server lists the workspaces in the reordered sequence. Command "a" is in no workspace
    // and "b" is in Dev.
    ASSERT_EQ(listed.at("workspaces").size(), 2u);
    EXPECT_EQ(listed["workspaces"][0]["name"], "Ops");
    EXPECT_EQ(listed["workspaces"][1]["name"], "Dev");
    EXPECT_EQ(listed["workspaces"][1]["commandIDs"], Json::array({list[1].id.string()}));
    EXPECT_EQ(listed["commands"][0]["workspaceIDs"], Json::array());
    EXPECT_EQ(listed["commands"][1]["workspaceIDs"], Json::array({dev.id.string()}));
    // Closing the input is expected to end the server, and waitForExit then has a value.
    server.closeInput();
    EXPECT_TRUE(server.waitForExit().has_value());
}

TEST_F(MainWindowStateTest, TheMonitoringLoopRunsFromTheFirstShowingUntilTheWindowGoes) {
    start({"a"});
    // The fake storage counts loads, so each monitoring pass shows up as one load.
    const int before = storage->loads;
    state->contentShown();
    // A second showing starts no second loop, so the first pass is the only load.
    state->contentShown();
    idle();
    EXPECT_EQ(storage->loads, before + 1);  // one first pass
    // Advancing one second gives exactly one more load.
    ASSERT_TRUE(runtime->advance(1s));
    EXPECT_EQ(storage->loads, before + 2);
    // Once the state is gone, three more seconds give no loads.
    state.reset();
    ASSERT_TRUE(runtime->advance(3s));
    EXPECT_EQ(storage->loads, before + 2);
}

}  // namespace
}  // namespace tavrin::testing
