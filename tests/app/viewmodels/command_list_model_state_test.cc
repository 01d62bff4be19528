/*
 * Checks the command list model's state handling: what it shows at start, how each local edit is
 * saved, when its observable values notify, and how starting and stopping marks combine into one
 * runtime state. Each test fills the fake storage or the files under paths, builds the model
 * through the fixture, then drives it with model calls or through the probe, which sets running,
 * starting, stopping and endpoint state directly. Time-outs fire only when runtime->advance moves
 * the manual clock far enough.
 */
#include "app/viewmodels/command_list_model_fixture.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;
using State = app::CommandRuntimeState;

// Recents are recorded before the model exists, so the model has to read them from settings as it
// is built. The empty tmux call list and zero pending runtime work show that construction neither
// queries tmux nor queues a start.
TEST_F(CommandListModelTest, StartsWithTheStoredListAndRecentsWithoutTouchingTmux) {
    storage->disk = commands({"A", "B"});
    RecentCommandStore(settings).record(storage->disk[1].id, {});
    makeModel();
    EXPECT_EQ(shown(), "AB");
    EXPECT_TRUE(model->commandsLoaded().get());
    EXPECT_EQ(model->recentCommandIDs().get(), std::vector<Uuid>{storage->disk[1].id});
    // Nothing has been saved yet, so the revision is still 0.
    EXPECT_EQ(model->revision(), 0);
    EXPECT_FALSE(model->alert().get());
    EXPECT_TRUE(tmux->calls().empty());
    EXPECT_EQ(runtime->runPending(), 0);  // nothing started
}

// The file holds truncated JSON with an integer id. The model is expected to show an empty list
// with no alert and with commandsLoaded false. After idle() the file still holds the same bytes,
// so a failed load is not followed by a save that would overwrite it.
TEST_F(CommandListModelTest, CorruptListAtStartGivesAnEmptyListSilentlyAndLeavesTheFile) {
    std::filesystem::create_directories(paths.rootDirectory());
    writeTextFile(paths.commandsFile(), "[{\"id\": 12}");
    makeModelOverRealStore();
    EXPECT_TRUE(model->commands().get().empty());
    EXPECT_FALSE(model->alert().get());
    EXPECT_FALSE(model->commandsLoaded().get());
    idle();
    EXPECT_EQ(readTextFile(paths.commandsFile()), "[{\"id\": 12}");
}

// Two adds and one duplicate are three local changes, and they go to storage with revisions 1, 2
// and 3 in that order. After idle() the stored list equals the one the model shows.
TEST_F(CommandListModelTest, EveryLocalChangeSavesWithTheNextRevision) {
    makeModel();
    ASSERT_TRUE(model->add(folder().string(), "one", ""));
    ASSERT_TRUE(model->add(folder().string(), "two", ""));
    auto copy = model->duplicate(model->commands().get()[0]);
    ASSERT_TRUE(copy);
    idle();
    EXPECT_EQ(storage->savedRevisions, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(model->revision(), 3);
    EXPECT_EQ(storage->onDisk(), model->commands().get());
}

TEST_F(CommandListModelTest, EqualValuesNotifyNothingWhileInPlaceChangesAndAlertsAlwaysDo) {
    makeModel();
    Uuid id = Uuid::random();
    ChangeCounter running(model->runningCommandIDs());
    ChangeCounter alerts(model->alert());
    ChangeCounter commandsChanged(model->commands());

    // The first setRunning changes the set, the identical repeat notifies nothing, and the empty
    // set is the second change, so the count is 2.
    probe().setRunning({id});
    probe().setRunning({id});
    probe().setRunning({});
    EXPECT_EQ(running.count(), 2);

    // Two reports of the same failure are two alerts.
    model->moveCommands(std::vector<std::string>{"x"}, 0);  // does nothing
    // A folder that does not exist makes add fail and raise an alert. Doing it twice gives two
    // notifications even though the alert is the same.
    ASSERT_FALSE(model->add((dir / "missing").string(), "run", ""));
    ASSERT_FALSE(model->add((dir / "missing").string(), "run", ""));
    EXPECT_EQ(alerts.count(), 2);
    // Clearing an alert that is already clear still notifies on each call, taking the count from 2
    // to 4. None of the calls here touches commands, so that counter stays at 0.
    model->setAlert(std::nullopt);
    model->setAlert(std::nullopt);
    EXPECT_EQ(alerts.count(), 4);
    EXPECT_EQ(commandsChanged.count(), 0);
}

// Traced precedence: running alone shows running, and a starting mark on top shows starting. A
// stopping mark shows stopping over both. Finishing stopping uncovers starting, and finishing
// starting uncovers running, because the running set was never cleared.
TEST_F(CommandListModelTest, StoppingShowsOverStartingOverRunning) {
    auto c = command("A");
    storage->disk = {c};
    makeModel();
    auto p = probe();
    EXPECT_EQ(model->runtimeState(c), State::idle);
    p.setRunning({c.id});
    EXPECT_EQ(model->runtimeState(c), State::running);
    p.beginStarting(c.id);
    EXPECT_EQ(model->runtimeState(c), State::starting);
    p.beginStopping(c.id);
    EXPECT_EQ(model->runtimeState(c), State::stopping);
    p.finishStopping(c.id, std::nullopt);
    EXPECT_EQ(model->runtimeState(c), State::starting);
    p.finishStarting(c.id, std::nullopt);
    EXPECT_EQ(model->runtimeState(c), State::running);
}

// beginStarting and beginStopping each return an attempt id. A finish or time-out that carries an
// older attempt's id leaves the current mark in place, and in every case here a finish with
// std::nullopt ended the mark.
TEST_F(CommandListModelTest, AStaleAttemptsTimeoutOrFailureNeverEndsANewerMark) {
    auto c = command("A");
    storage->disk = {c};
    makeModel();
    auto p = probe();

    // Attempt A arms its time-out; a confirmation ends A; attempt B begins.
    Uuid first = p.beginStarting(c.id);
    p.scheduleStartingTimeout(c.id, first);
    p.finishStarting(c.id, std::nullopt);
    Uuid second = p.beginStarting(c.id);
    // first is A's id, so this finish must not clear B's mark.
    p.finishStarting(c.id, first);  // A's late failure
    EXPECT_TRUE(model->startingCommandIDs().get().contains(c.id));
    // A's timer was armed before B began and still carries A's id, so when it fires B stays
    // marked.
    ASSERT_TRUE(runtime->advance(5s));  // A's time-out
    EXPECT_TRUE(model->startingCommandIDs().get().contains(c.id));

    // B's own time-out ends B, 5 s after it was armed.
    p.scheduleStartingTimeout(c.id, second);
    ASSERT_TRUE(runtime->advance(4999ms));
    EXPECT_TRUE(model->startingCommandIDs().get().contains(c.id));
    ASSERT_TRUE(runtime->advance(1ms));
    EXPECT_FALSE(model->startingCommandIDs().get().contains(c.id));

    // The same for stopping, and a finish for a command with no mark does nothing.
    Uuid stopA = p.beginStopping(c.id);
    p.scheduleStoppingTimeout(c.id, stopA);
    Uuid stopB = p.beginStopping(c.id);
    ASSERT_TRUE(runtime->advance(5s));
    EXPECT_EQ(model->runtimeState(c), State::stopping);
    p.finishStopping(c.id, stopB);
    EXPECT_EQ(model->runtimeState(c), State::idle);
    p.finishStopping(c.id, stopB);
    EXPECT_EQ(model->runtimeState(c), State::idle);
}

TEST_F(CommandListModelTest, PortsAndSearchCountOnlyWhileRunning) {
    // A fixed folder: the fixture's random one could hold "echo" as a subsequence.
    auto c = SavedCommand::make(Uuid::random(), "web", "/srv/web", "echo web", Timestamp::now());
    storage->disk = {c};
    makeModel();
    auto p = probe();
    // The command gets two endpoints while it is not running, so at first neither ports nor port
    // search finds anything.
    p.setEndpoints({{c.id, {DetectedEndpoint::make("http", 3000), DetectedEndpoint::make("https", 8443)}}});
    EXPECT_TRUE(model->ports(c).empty());
    EXPECT_FALSE(model->matchesSearch("3000", c));
    p.setRunning({c.id});
    EXPECT_EQ(model->ports(c), (std::vector<std::int64_t>{3000, 8443}));
    EXPECT_TRUE(model->matchesSearch("3000", c));
    // A two-word query matches here, with web from the alias and 8443 from the ports.
    EXPECT_TRUE(model->matchesSearch("web 8443", c));
    EXPECT_FALSE(model->matchesSearch("echo", c));  // the command line is not searched
    // Starting outranks running, so the ports are hidden again while the running set still holds
    // the id.
    p.beginStarting(c.id);
    EXPECT_TRUE(model->ports(c).empty());
}

}  // namespace
}  // namespace tavrin::testing
