// The monitoring loop and the runtime-state refresh over fakes and the fake clock.
#include "app/viewmodels/command_list_model_fixture.h"

#include "core/command_completion.h"
#include "core/file_system.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;
using State = app::CommandRuntimeState;

// Adds a cancellation and an end flag to the shared fixture for tests that start the loop.
class CommandListModelMonitoringTest : public CommandListModelTest {
protected:
    Cancellation cancellation;
    bool ended = false;

    ~CommandListModelMonitoringTest() override {
        cancellation.cancel();
        // Cancels and drains any pending timer or pass, so none outlives the fixture.
        if (runtime) runtime->runUntilIdle();
    }
    // Starts the loop and runs its first pass.
    void startMonitoring() {
        model->monitor(cancellation, [this] { ended = true; });
        idle();
    }
    // Advancing the fake clock by 1 s fires the loop's sleep and runs one pass. It fails if that
    // pass does not end.
    void nextPass() { ASSERT_TRUE(runtime->advance(1s)); }
    std::filesystem::path snapshotFile(const SavedCommand& c) const { return paths.detectedPortsFile(c); }
    void writeSnapshot(const SavedCommand& c, std::vector<DetectedEndpoint> endpoints, Timestamp at) {
        // Saves the snapshot with no log offset.
        DetectedPortsStore(paths).save(DetectedPortsSnapshot(endpoints, at, std::nullopt), c);
    }
    // A run that has ended, as the shell leaves it.
    CommandCompletion writeEndedRun(const SavedCommand& c) {
        // Writes the record before the exit file, the same two files an ended shell run leaves.
        CommandCompletion record{Uuid::random(), c.id, "web", Timestamp::now()};
        createDirectories(CommandCompletion::directory(paths));
        writeFileAtomically(record.recordFile(paths), writeCompactJson(record.toJson()));
        writeFileAtomically(record.exitFile(paths), "0\n");
        return record;
    }
};

TEST_F(CommandListModelMonitoringTest, OnlyTheFirstPassReportsAndOnlyLaterPassesAskTheNotifier) {
    auto c = command("web");
    storage->disk = {c};
    makeModel();
    auto run = writeEndedRun(c);
    // Loading fails only after makeModel, so the start-up load succeeds and every pass load fails.
    storage->failLoad = true;
    ChangeCounter alerts(model->alert());
    startMonitoring();
    // Only the first pass reports the failed load; the list from start-up is kept.
    EXPECT_EQ(alerts.count(), 1);
    EXPECT_EQ(alertTexts(), std::make_pair(std::string("Couldn’t load commands"), std::string("The file is corrupt.")));
    EXPECT_EQ(shown(), "web");  // the list loaded at start-up stays
    // The first pass leaves the completion record untouched.
    EXPECT_TRUE(fileExists(run.recordFile(paths)));

    for (int i = 0; i < 3; ++i) nextPass();
    // The three later passes fail silently. Loads count 1 at start-up, 1 for the first pass and 3
    // more.
    EXPECT_EQ(alerts.count(), 1);
    EXPECT_EQ(storage->loads, 5);  // one at start-up, one per pass
    EXPECT_FALSE(fileExists(run.recordFile(paths)));  // consumed by the second pass
    EXPECT_EQ(shown(), "web");
    EXPECT_FALSE(ended);
}

TEST_F(CommandListModelMonitoringTest, MissingTmuxIsReportedOnceAndARunThenFailsWithTheInstallText) {
    auto c = command("web");
    storage->disk = {c};
    makeModel();
    for (const char* call : {"runningCommandIDs", "existingSessionCommandIDs", "start"}) {
        // Every tmux call used here throws as if tmux were not installed. The running set below is
        // never seen, so the state stays idle.
        tmux->failures[call] = [] { throw TmuxError::executableMissing(); };
    }
    tmux->setRunning({c.id});
    ChangeCounter alerts(model->alert());
    startMonitoring();
    const std::string missing = TmuxError::executableMissing().what();
    // The report carries the install hint.
    EXPECT_NE(missing.find("sudo apt install tmux"), std::string::npos);
    EXPECT_EQ(alertTexts(), std::make_pair(std::string("tmux required"), missing));
    for (int i = 0; i < 3; ++i) nextPass();
    EXPECT_EQ(alerts.count(), 1);
    EXPECT_EQ(model->runtimeState(c), State::idle);

    // Clears the alert so that the run's own alert can be seen.
    model->setAlert(std::nullopt);
    model->run(c);
    idle();
    EXPECT_EQ(alertTexts(), std::make_pair(std::string("Couldn’t run command"), missing));
    EXPECT_EQ(model->runtimeState(c), State::idle);
}

TEST_F(CommandListModelMonitoringTest, TheFirstSuccessfulPassDeletesTheSnapshotsOfCommandsWithoutASession) {
    auto list = commands({"alive", "gone"});
    storage->disk = list;
    makeModel();
    // Both commands get a snapshot, but only the first has a session.
    for (const auto& c : list) writeSnapshot(c, {DetectedEndpoint::make("http", 3000)}, wallClock());
    tmux->setRunning({list[0].id});
    startMonitoring();
    EXPECT_TRUE(fileExists(snapshotFile(list[0])));
    EXPECT_FALSE(fileExists(snapshotFile(list[1])));
    EXPECT_EQ(probe().knownSessions(), std::set<Uuid>{list[0].id});
    // The surviving session's snapshot shows its ports on the first pass.
    EXPECT_EQ(model->detectedEndpointsByCommandID().get().at(list[0].id),
              std::vector<DetectedEndpoint>{DetectedEndpoint::make("http", 3000)});
    EXPECT_FALSE(model->alert().get());
}

TEST_F(CommandListModelMonitoringTest, AStoppedCommandLosesItsPortsAndAKilledSessionEverythingElse) {
    auto c = command("web");
    storage->disk = {c};
    makeModel();
    tmux->setRunning({c.id});
    // The captured pane text gives port 4000 on the first pass.
    tmux->capturedText = "ready on http://localhost:4000/\n";
    startMonitoring();
    ASSERT_TRUE(model->detectedEndpointsByCommandID().get().contains(c.id));
    ASSERT_TRUE(probe().cachedConfigurations().contains(c.id));
    ASSERT_TRUE(fileExists(snapshotFile(c)));

    // Stopped, its session still there: the snapshot stays for a later run.
    tmux->setRunning({}, std::set<Uuid>{c.id});
    nextPass();
    EXPECT_EQ(model->runtimeState(c), State::idle);
    EXPECT_TRUE(model->detectedEndpointsByCommandID().get().empty());
    EXPECT_EQ(probe().windowCount(), 0u);
    EXPECT_TRUE(fileExists(snapshotFile(c)));
    EXPECT_TRUE(probe().cachedConfigurations().contains(c.id));

    // Running again, then its session killed from outside.
    tmux->setRunning({c.id});
    nextPass();
    ASSERT_TRUE(model->detectedEndpointsByCommandID().get().contains(c.id));
    // No session left at all, so the window, cache and snapshot all go.
    tmux->setRunning({}, std::set<Uuid>{});
    nextPass();
    EXPECT_EQ(model->runtimeState(c), State::idle);
    EXPECT_TRUE(model->detectedEndpointsByCommandID().get().empty());
    EXPECT_FALSE(probe().window(c.id));
    EXPECT_FALSE(probe().cachedConfigurations().contains(c.id));
    EXPECT_FALSE(fileExists(snapshotFile(c)));
}

TEST_F(CommandListModelMonitoringTest, CancelledMidPassThePassFinishesAndNoOtherStarts) {
    storage->disk = commands({"web"});
    makeModel();
    // Holds the session listing so the first pass blocks inside it while cancellation arrives.
    tmux->gates["existingSessionCommandIDs"].hold();
    model->monitor(cancellation, [this] { ended = true; });
    ASSERT_TRUE(pumpUntil([&] { return tmux->count("existingSessionCommandIDs") == 1; }));
    cancellation.cancel();
    tmux->gates["existingSessionCommandIDs"].release();
    idle();
    // After release the pass still runs to its last step, the branch lookup, and the loop then
    // reports its end.
    EXPECT_EQ(branches->calls.load(), 1);  // the pass's last step ran
    EXPECT_TRUE(ended);
    // Five more seconds of fake time start no new pass: the running query still ran only once.
    ASSERT_TRUE(runtime->advance(5s));
    EXPECT_EQ(tmux->count("runningCommandIDs"), 1u);
}

TEST_F(CommandListModelMonitoringTest, CancelledWhileSleepingTheLoopEndsAtOnce) {
    makeModel();
    startMonitoring();
    EXPECT_FALSE(ended);
    // Cancelling during the sleep ends the loop without another clock advance, and it leaves no
    // timer behind.
    cancellation.cancel();
    idle();
    EXPECT_TRUE(ended);
    EXPECT_EQ(runtime->pendingTimerCount(), 0u);
}

TEST_F(CommandListModelMonitoringTest, ReloadsShowOtherProgramsChangesButNeverRevertALocalEdit) {
    auto list = commands({"A"});
    storage->disk = list;
    makeModel();
    startMonitoring();

    // Another program adds a command: it shows on the next pass.
    auto other = command("B");
    storage->setDisk({list[0], other});
    ChangeCounter changes(model->commands());
    nextPass();
    EXPECT_EQ(shown(), "AB");
    nextPass();
    // The second pass loads an equal list and so notifies no change.
    EXPECT_EQ(changes.count(), 1);  // an equal list notifies nothing

    // A read that began before a local edit was saved returns the older list.
    storage->loadGate.hold();
    // Fires a pass without waiting for it, so it blocks inside the held load while the edit below
    // is saved.
    runtime->advanceWithoutWaiting(1s);
    ASSERT_TRUE(storage->loadGate.waitForCaller());
    ASSERT_TRUE(model->add(folder().string(), "echo c", "C"));
    ASSERT_TRUE(pumpUntil([&] { return !probe().saving(); }));
    EXPECT_EQ(aliases(storage->onDisk()), "ABC");
    // The held load now returns the older A and B list. The shown list keeps C, and the next pass
    // reads it from disk.
    storage->loadGate.release();
    idle();
    EXPECT_EQ(shown(), "ABC");
    nextPass();
    EXPECT_EQ(shown(), "ABC");

    // While a save fails, reloads wait; the list shown keeps the edit.
    storage->failSave = true;
    ASSERT_TRUE(model->add(folder().string(), "echo d", "D"));
    idle();
    storage->setDisk({list[0]});
    nextPass();
    EXPECT_EQ(shown(), "ABCD");
    storage->failSave = false;
    // Moves D, the fourth shown command, to the front once saving works again. After the next
    // pass, disk and screen agree.
    model->moveCommands(std::vector<std::string>{model->commands().get()[3].id.string()}, 0);
    idle();
    nextPass();
    EXPECT_EQ(aliases(storage->onDisk()), "DA");
    EXPECT_EQ(shown(), "DA");
}

TEST_F(CommandListModelMonitoringTest, ASuccessfulReloadAfterAFailedStartUpReadMarksTheListLoaded) {
    // The start-up read fails, so the list starts out not loaded. The first pass's successful
    // reload marks it loaded.
    storage->failLoad = true;
    makeModel();
    EXPECT_FALSE(model->commandsLoaded().get());
    storage->failLoad = false;
    storage->setDisk(commands({"A"}));
    startMonitoring();
    EXPECT_TRUE(model->commandsLoaded().get());
    EXPECT_EQ(shown(), "A");
}

TEST_F(CommandListModelMonitoringTest, ACommandRemovedElsewhereLosesItsCachedAttachLineInTheSamePass) {
    auto list = commands({"A", "B"});
    storage->disk = list;
    makeModel();
    // Both commands have sessions but neither is running, so both configurations are cached.
    tmux->setRunning({}, std::set<Uuid>{list[0].id, list[1].id});
    startMonitoring();
    ASSERT_EQ(probe().cachedConfigurations().size(), 2u);
    // B removed from disk loses its cache in the same pass that drops it from the list.
    storage->setDisk({list[0]});
    nextPass();
    EXPECT_EQ(shown(), "A");
    EXPECT_EQ(probe().cachedConfigurations().size(), 1u);
    EXPECT_TRUE(probe().cachedConfigurations().contains(list[0].id));
}

TEST_F(CommandListModelMonitoringTest, AConfirmationEndsMarksOfAnyAttemptAndAFailedQueryKeepsThem) {
    auto c = command("web");
    storage->disk = {c};
    makeModel();
    auto p = probe();
    p.beginStarting(c.id);
    tmux->failures["runningCommandIDs"] = [] { throw TmuxError::executableMissing(); };
    // Refreshing with false does not report failures. The failed query keeps the starting mark and
    // leaves the known sessions unset, with no alert.
    p.refreshRuntimeState(false);
    idle();
    EXPECT_EQ(model->runtimeState(c), State::starting);
    EXPECT_FALSE(p.knownSessions());
    EXPECT_FALSE(model->alert().get());  // not reported unless asked

    tmux->failures.clear();
    tmux->setRunning({c.id});
    // A successful query that sees the session ends the starting mark.
    p.refreshRuntimeState(false);
    idle();
    EXPECT_EQ(model->runtimeState(c), State::running);
    p.beginStopping(c.id);
    tmux->setRunning({});
    // The stopping mark ends once the query no longer lists the command as running.
    p.refreshRuntimeState(false);
    idle();
    EXPECT_EQ(model->runtimeState(c), State::idle);
}

}  // namespace
}  // namespace tavrin::testing
