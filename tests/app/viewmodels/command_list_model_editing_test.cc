/*
 * Tests the command list model's editing operations (add, update, duplicate, move and delete) over
 * a real command store kept in the test's own temporary folder. Each test checks two things: the
 * list the model publishes, and what `realDisk()` reads back from the file. `start` writes the
 * seed commands before it builds the model, so the model's first load already holds them. Saves
 * and teardowns run on the manual runtime, so every disk check comes after `idle()`. `revision()`
 * shows which operations counted as a change, and several tests use it to show that refused or
 * no-op edits counted as nothing.
 */
#include "app/viewmodels/command_list_model_fixture.h"

#include "core/command_store.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// Adds only `start`; the fakes, the runtime, and helpers such as `realDisk`, `shown` and
// `alertTexts` come from CommandListModelTest.
class CommandListEditingTest : public CommandListModelTest {
protected:
    // A real store holding `names`, and the model over it.
    void start(std::initializer_list<const char*> names) {
        // Written through a separate store before the model exists, so the model's initial load
        // reads exactly these commands.
        CommandStore(paths).save(commands(names), 1);
        makeModelOverRealStore();
    }
};

// A folder of "~/dir " resolves under the fixture's HOME to dir/home/dir, the command text is
// trimmed, and a whitespace-only alias becomes no alias. With no alias, the display title falls
// back to the folder path.
TEST_F(CommandListEditingTest, AddStoresTheNormalizedFolderTrimmedTextsAndNoBlankAlias) {
    // Add accepts only existing folders, and HOME points at dir/home, so this is the folder that
    // "~/dir" must resolve to.
    std::filesystem::create_directories(dir / "home" / "dir");
    start({});
    ASSERT_TRUE(model->add("~/dir ", "  npm run dev \n", "   "));
    ASSERT_TRUE(model->add(folder().string(), "make", " api "));
    // Saves are queued on the runtime; before idle() the file would not yet hold both adds.
    idle();
    auto disk = realDisk();
    ASSERT_EQ(disk.size(), 2u);
    EXPECT_EQ(disk[0].workingDirectory, (dir / "home" / "dir").string());
    EXPECT_EQ(disk[0].command, "npm run dev");
    EXPECT_EQ(disk[0].alias, std::nullopt);
    EXPECT_EQ(disk[0].displayTitle(), (dir / "home" / "dir").string());
    EXPECT_EQ(disk[1].alias, "api");
    // Memory and disk must agree exactly after the saves land.
    EXPECT_EQ(disk, model->commands().get());
    EXPECT_FALSE(model->alert().get());
}

// Both add and update must refuse each bad input with the same alert, and nothing refused may
// change the list, the revision or the file's bytes.
TEST_F(CommandListEditingTest, ValidationRefusesBadFoldersFirstThenBlankAndUntypeableCommands) {
    // A regular file where a folder is expected; the test expects the same "Folder not found"
    // alert as for a missing path.
    writeTextFile(dir / "plain file", "x");
    start({"A"});
    // Raw file bytes, compared at the end to prove no refused edit was written.
    auto before = readTextFile(paths.commandsFile());
    using Texts = std::pair<std::string, std::string>;
    const Texts folderMissing{"Folder not found", "Choose an existing working directory."};
    const Texts commandRequired{"Command required", "Enter the shell command to run."};
    struct Case {
        std::string folder, command;
        Texts alert;
    };
    // The second case pairs a missing folder with a blank command and still expects the folder
    // alert, so folders are checked first. The last command is 16385 bytes, one over the limit the
    // alert names.
    for (const auto& [folderText, commandText, expected] : std::vector<Case>{
             {(dir / "plain file").string(), "run", folderMissing},
             {(dir / "nowhere").string(), " ", folderMissing},
             {folder().string(), " \t\n", commandRequired},
             {folder().string(), "echo a\x1b[2Jb",
              {"Invalid command", "The command contains a control character (U+001B), which cannot be typed into a shell."}},
             {folder().string(), std::string(16385, 'x'),
              {"Invalid command", "The command is longer than 16384 bytes, the most that can be typed into a shell."}},
         }) {
        EXPECT_FALSE(model->add(folderText, commandText, "x"));
        EXPECT_EQ(alertTexts(), expected) << folderText;
        // Update gets the current first command, so only validation, not a lookup failure, can be
        // what refuses it.
        EXPECT_FALSE(model->update(model->commands().get()[0], folderText, commandText, "x"));
        EXPECT_EQ(alertTexts(), expected) << folderText;
    }
    // After the queued work runs, the list still shows only A and no revision was counted.
    idle();
    EXPECT_EQ(shown(), "A");
    EXPECT_EQ(model->revision(), 0);
    EXPECT_EQ(readTextFile(paths.commandsFile()), before);
}

// The test expects a single update to notify observers of the list three times. A second update
// with identical texts is still accepted and saved, which is why revision reaches 2.
TEST_F(CommandListEditingTest, UpdateOverwritesThreeFieldsEachSeenAndSavesEvenWhenUnchanged) {
    start({"A", "B"});
    // A copy from before the edit, used later to check that id and createdAt survive.
    auto b = model->commands().get()[1];
    ChangeCounter changes(model->commands());
    ASSERT_TRUE(model->update(b, folder().string(), "serve", "renamed"));
    EXPECT_EQ(changes.count(), 3);
    // Uses the freshly published row rather than the stale `b`, with the same texts as before.
    ASSERT_TRUE(model->update(model->commands().get()[1], folder().string(), "serve", "renamed"));
    idle();
    EXPECT_EQ(model->revision(), 2);
    auto disk = realDisk();
    ASSERT_EQ(disk.size(), 2u);
    // Update keeps identity and creation time; only folder, command and alias were given new
    // values.
    EXPECT_EQ(disk[1].id, b.id);
    EXPECT_EQ(disk[1].createdAt, b.createdAt);
    EXPECT_EQ(disk[1].alias, "renamed");
    EXPECT_EQ(disk[1].command, "serve");
}

// The sheet was opened on `opened`, and then another writer changed every field on disk. Each text
// is compared with the value the sheet opened with, not with the disk. Only fields whose
// normalized value differs are written, so the rest keep the other writer's values.
TEST_F(CommandListEditingTest, AnUpdateWritesOnlyFieldsWhoseTextsChangedInMeaning) {
    std::filesystem::create_directories(dir / "other");
    start({"A"});
    // The values the edit sheet is treated as having opened with.
    auto opened = model->commands().get()[0];
    // Another program changes every field while the sheet is open.
    auto elsewhere = opened;
    elsewhere.alias = "elsewhere";
    elsewhere.workingDirectory = (dir / "other").string();
    elsewhere.command = "run elsewhere";
    // Saved through a second store, bypassing the model, so `opened` is now out of date.
    CommandStore(paths).save({elsewhere}, 1);

    struct Case {
        std::string folder, command, alias;
        SavedCommand expected;
    };
    // Builds the expected disk row: `elsewhere` with one change applied.
    auto with = [&](auto change) {
        auto expected = elsewhere;
        change(expected);
        return expected;
    };
    // The cases share one disk and run in order. Case 1 adds a trailing slash and outer whitespace
    // that normalize back to the opened values, so the disk stays `elsewhere`. Case 2 writes alias
    // B. Case 3 passes the opened alias again, so B stays and only the command changes.
    for (const auto& [folderText, commandText, aliasText, expected] : std::vector<Case>{
             // Re-spaced or re-typed to the same value: nothing of the sheet is written.
             {opened.workingDirectory + "/", " " + opened.command + "\n", *opened.alias + " ", elsewhere},
             {opened.workingDirectory, opened.command, "B", with([](SavedCommand& c) { c.alias = "B"; })},
             {opened.workingDirectory, "make", *opened.alias, with([](SavedCommand& c) { c.alias = "B", c.command = "make"; })},
         }) {
        // Every update passes the stale `opened`, never the current row.
        ASSERT_TRUE(model->update(opened, folderText, commandText, aliasText));
        idle();
        EXPECT_EQ(realDisk(), std::vector<SavedCommand>{expected}) << commandText;
    }
    // Three updates give three revisions, including the first, which wrote nothing.
    EXPECT_EQ(model->revision(), 3);
}

// A command whose id is not in the list is refused by both update and duplicate, each with its own
// message, and neither counts as a revision.
TEST_F(CommandListEditingTest, GoneCommandsAreReportedAsNotFound) {
    start({"A"});
    // Built by the fixture but never saved, so its random id matches nothing in the list.
    auto gone = command("Z");
    EXPECT_FALSE(model->update(gone, folder().string(), "run", ""));
    EXPECT_EQ(alertTexts(), std::make_pair(std::string("Command not found"), std::string("The command may have been deleted.")));
    EXPECT_EQ(model->duplicate(gone), std::nullopt);
    EXPECT_EQ(alertTexts(), std::make_pair(std::string("Command not found"), std::string("The command may have been removed.")));
    EXPECT_EQ(model->revision(), 0);
}

// The copy lands right after its source: the third of five is index 2, so the copy is at index 3,
// giving ABCCDE. It carries the passed values, including the edited command rather than the stored
// one. It also gets a new id and a createdAt no earlier than the call.
TEST_F(CommandListEditingTest, DuplicateOfTheThirdOfFiveLandsFourthWithTheValuesPassedIn) {
    start({"A", "B", "C", "D", "E"});
    auto third = model->commands().get()[2];
    auto passed = third;
    passed.command = "as passed";
    // Taken before the call so the copy's createdAt can be bounded from below.
    auto before = Timestamp::now();
    auto copy = model->duplicate(passed);
    ASSERT_TRUE(copy);
    idle();
    auto disk = realDisk();
    EXPECT_EQ(aliases(disk), "ABCCDE");
    EXPECT_EQ(disk[3].id, copy->id);
    EXPECT_NE(copy->id, third.id);
    EXPECT_EQ(disk[3].command, "as passed");
    EXPECT_GE(disk[3].createdAt, before);
}

// The destination is an insertion index into the list before the move, clamped into 0..size. For
// example, A to 4 in ABCD inserts after D and gives BCDA. D to 10 clamps to 4, and A to -3 clamps
// to 0. Targeting a command's own index or the next one leaves the order unchanged.
TEST_F(CommandListEditingTest, MovesToAnIndexFollowTheListDropRule) {
    struct Case {
        char moved;
        std::int64_t destination;
        std::string expected;
    };
    start({"A", "B", "C", "D"});
    // The expected revision, raised only for moves that really change the order.
    std::int64_t revision = 0;
    for (const auto& [moved, destination, expected] : std::vector<Case>{
             {'A', 4, "BCDA"}, {'A', 0, "ABCD"},   // back again
             {'D', 0, "DABC"}, {'D', 1, "DABC"},   // onto itself: nothing
             {'D', 10, "ABCD"}, {'A', -3, "ABCD"}, // clamped
             {'B', 1, "ABCD"}, {'B', 2, "ABCD"},   // source and source + 1: nothing
         }) {
        auto list = model->commands().get();
        auto found = std::find_if(list.begin(), list.end(), [&](const SavedCommand& c) { return (*c.alias)[0] == moved; });
        // The extra id is the current first row; the expected orders show it never moves.
        std::vector<std::string> dragged{found->id.string(), list[0].id.string()};  // only the first counts
        // A move that leaves the order as it was must not raise the revision.
        bool changes = aliases(list) != expected;
        model->moveCommands(dragged, destination);
        EXPECT_EQ(shown(), expected) << moved << " to " << destination;
        if (changes) ++revision;
        EXPECT_EQ(model->revision(), revision) << moved << " to " << destination;
    }
    idle();
    // The moves add up to ABCD again, and that is what reached disk.
    EXPECT_EQ(aliases(realDisk()), "ABCD");
}

// With a row id as the target, the dragged command takes that row's index. A onto C in ABC gives
// BCA, A onto B in BCA gives ABC, and C onto A gives CAB. Dropping A onto itself counts nothing,
// so revision stays 3.
TEST_F(CommandListEditingTest, DropsOntoRowsTakeTheTargetsPlace) {
    start({"A", "B", "C"});
    // Finds the current id by the alias's first letter; an unknown letter yields a
    // default-constructed Uuid.
    auto id = [&](char name) {
        for (const auto& c : model->commands().get()) {
            if ((*c.alias)[0] == name) return c.id;
        }
        return Uuid();
    };
    model->moveCommands(std::vector<std::string>{id('A').string()}, id('C'));
    EXPECT_EQ(shown(), "BCA");
    model->moveCommands(std::vector<std::string>{id('A').string()}, id('B'));
    EXPECT_EQ(shown(), "ABC");
    model->moveCommands(std::vector<std::string>{id('C').string()}, id('A'));
    EXPECT_EQ(shown(), "CAB");
    model->moveCommands(std::vector<std::string>{id('A').string()}, id('A'));
    EXPECT_EQ(model->revision(), 3);

    // Bad drags do nothing and say nothing.
    for (const auto& dragged : std::vector<std::vector<std::string>>{
             {}, {"not an id"}, {Uuid::random().string()}, {id('A').string().substr(1)}}) {
        model->moveCommands(dragged, id('B'));
        model->moveCommands(dragged, 0);
    }
    // A target id that is not in the list is ignored too.
    model->moveCommands(std::vector<std::string>{id('A').string()}, Uuid::random());
    EXPECT_EQ(shown(), "CAB");
    EXPECT_EQ(model->revision(), 3);
    // Ignored drags raise no alert.
    EXPECT_FALSE(model->alert().get());
    idle();
    EXPECT_EQ(aliases(realDisk()), "CAB");
}

// Delete calls removeArtifacts before it removes anything; while that call is held, B stays
// listed. Once the call returns, B leaves the list, the running set, the cached terminal
// configurations and the disk.
TEST_F(CommandListEditingTest, DeleteTearsDownFirstThenForgetsTheCommandAndItsState) {
    start({"A", "B", "C"});
    auto b = model->commands().get()[1];
    auto p = probe();
    // Marks B as running and as having a session, so the delete has state to clear.
    p.setRunning({b.id});
    p.setKnownSessions(std::set<Uuid>{b.id});
    bool opened = false;
    // Opening B's terminal fills the configuration cache checked below.
    model->terminalConfigurationForDisplay(b, [&](auto configuration) { opened = configuration.has_value(); });
    idle();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(p.cachedConfigurations().contains(b.id));

    // Keeps removeArtifacts inside its call, so the test can look at the model mid-teardown.
    tmux->gates["removeArtifacts"].hold();
    model->deleteCommand(b);
    // Blocks until the model's background call is really waiting at the gate.
    ASSERT_TRUE(tmux->gates["removeArtifacts"].waitForCaller());
    // Runs the main-loop work queued so far; it must not drop B before the teardown returns.
    runtime->runPending();
    EXPECT_EQ(shown(), "ABC");  // still listed while the teardown runs
    tmux->gates["removeArtifacts"].release();
    idle();
    EXPECT_EQ(shown(), "AC");
    EXPECT_FALSE(model->runningCommandIDs().get().contains(b.id));
    EXPECT_FALSE(p.cachedConfigurations().contains(b.id));
    EXPECT_EQ(aliases(realDisk()), "AC");

    // A second delete of the same command tears down again and saves again.
    model->deleteCommand(b);
    idle();
    // Both deletes reached tmux, and both counted as a revision even though B was already gone.
    EXPECT_EQ(tmux->count("removeArtifacts"), 2u);
    EXPECT_EQ(model->revision(), 2);
}

// When removeArtifacts throws, the command stays in the list and on disk, and no revision is
// counted. The alert's message is the error's own text.
TEST_F(CommandListEditingTest, AFailedTeardownKeepsTheCommand) {
    start({"A"});
    // Every removeArtifacts call throws this tmux error through the fake's failure hook.
    tmux->failures["removeArtifacts"] = [] { throw TmuxError::commandFailed("no server"); };
    model->deleteCommand(model->commands().get()[0]);
    idle();
    EXPECT_EQ(shown(), "A");
    ASSERT_TRUE(alertTexts());
    EXPECT_EQ(alertTexts()->first, "Couldn’t delete command");
    EXPECT_EQ(alertTexts()->second, TmuxError::commandFailed("no server").what());
    EXPECT_EQ(model->revision(), 0);
    EXPECT_EQ(aliases(realDisk()), "A");
}

}  // namespace
}  // namespace tavrin::testing
