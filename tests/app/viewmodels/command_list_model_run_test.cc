// Run, stop and restart over fake tmux and the fake clock.
#include "app/viewmodels/command_list_model_fixture.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;
using State = app::CommandRuntimeState;

// Fixture with one stored command "web" and the model already made. Fake tmux reports log offset
// 1234, which each new port window and snapshot copies.
class CommandListModelRunTest : public CommandListModelTest {
protected:
    SavedCommand c = command("web");

    CommandListModelRunTest() {
        storage->disk = {c};
        makeModel();
        tmux->logOffset = 1234;
    }
    State state() const { return model->runtimeState(c); }
    // Sets what fake tmux reports as running, then waits for one refresh pass to finish so the
    // model's state reflects it.
    void confirmRunning(bool running) {
        tmux->setRunning(running ? std::set<Uuid>{c.id} : std::set<Uuid>{});
        // Pumped, not run until idle: a test may hold a start meanwhile.
        bool done = false;
        probe().refreshRuntimeState(false, [&] { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
    }
};

// run marks the command starting at once, before any background work. The refresh after start
// confirms it running. The run records the command as recent in the model and in settings, opens a
// port window at offset 1234, and saves an empty snapshot with that offset.
TEST_F(CommandListModelRunTest, ARunShowsStartingUntilTmuxConfirmsIt) {
    tmux->setRunning({c.id});
    model->run(c);
    EXPECT_EQ(state(), State::starting);
    idle();
    EXPECT_EQ(state(), State::running);
    EXPECT_EQ(tmux->count("start"), 1u);
    EXPECT_EQ(model->recentCommandIDs().get(), std::vector<Uuid>{c.id});
    EXPECT_EQ(RecentCommandStore(settings).load(), std::vector<Uuid>{c.id});
    ASSERT_TRUE(probe().window(c.id));
    EXPECT_EQ(*probe().window(c.id), (PortDetectionWindow{{}, std::nullopt, 1234}));
    auto snapshot = DetectedPortsStore(paths).load(c);
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->endpoints().empty());
    EXPECT_EQ(snapshot->logOffset(), 1234u);

    // The confirmed run's time-out changes nothing.
    ASSERT_TRUE(runtime->advance(5s));
    EXPECT_EQ(state(), State::running);
    EXPECT_FALSE(model->alert().get());
}

// start is held in tmux, and 30 s of fake time pass without ending the starting state, because the
// 5 s time-out counts from start's return. After release, the state is still starting at 4.9 s and
// idle at 5.0 s, with no alert, since tmux never reported the command running.
TEST_F(CommandListModelRunTest, ARunTmuxNeverReportsEndsFiveSecondsAfterStartReturnedWithoutAlert) {
    tmux->gates["start"].hold();
    model->run(c);
    ASSERT_TRUE(pumpUntil([&] { return tmux->count("start") == 1; }));
    runtime->advanceWithoutWaiting(30s);  // a slow start: the time-out counts from its return
    EXPECT_EQ(state(), State::starting);
    tmux->gates["start"].release();
    idle();
    ASSERT_TRUE(runtime->advance(4900ms));
    EXPECT_EQ(state(), State::starting);
    ASSERT_TRUE(runtime->advance(100ms));
    EXPECT_EQ(state(), State::idle);
    EXPECT_FALSE(model->alert().get());
}

// Attempt A's failure is reported but must not clear attempt B's starting mark. The alert carries
// A's error, and the state stays starting until B's own 5 s time-out.
TEST_F(CommandListModelRunTest, AFailedStartEndsOnlyItsOwnAttempt) {
    tmux->gates["start"].hold();
    tmux->failures["start"] = [] { throw TmuxError::invalidWorkingDirectory("/gone"); };
    model->run(c);  // attempt A, held in tmux, will fail
    ASSERT_TRUE(pumpUntil([&] { return tmux->count("start") == 1; }));
    tmux->failures.erase("start");
    confirmRunning(true);  // a pass confirms A's start meanwhile
    EXPECT_EQ(state(), State::running);
    // Cleared again so that run is allowed to begin attempt B.
    confirmRunning(false);
    model->run(c);  // attempt B, which will succeed
    EXPECT_EQ(state(), State::starting);
    ASSERT_TRUE(pumpUntil([&] { return tmux->count("start") == 2; }));
    tmux->gates["start"].release();
    idle();
    EXPECT_EQ(alertTexts(), std::make_pair(std::string("Couldn’t run command"),
                                           std::string(TmuxError::invalidWorkingDirectory("/gone").what())));
    EXPECT_EQ(state(), State::starting);  // B's mark stays until its own end
    ASSERT_TRUE(runtime->advance(5s));
    EXPECT_EQ(state(), State::idle);
}

TEST_F(CommandListModelRunTest, AFailedRunOrSnapshotRemovalEndsStartingAtOnce) {
    // Two rounds: first tmux start throws, then the snapshot removal fails. Either way starting
    // ends at once with an alert, no recent entry and no port window.
    for (const char* failing : {"start", "remove"}) {
        SCOPED_TRACE(failing);
        if (std::string(failing) == "start") {
            tmux->failures["start"] = [] { throw TmuxError::executableMissing(); };
        } else {
            // Clears start's failure so only the removal fails in the second round.
            tmux->failures.clear();
            ports->failures = {"remove"};
        }
        model->run(c);
        idle();
        EXPECT_EQ(state(), State::idle);
        ASSERT_TRUE(model->alert().get());
        EXPECT_EQ(model->alert().get()->title, "Couldn’t run command");
        EXPECT_TRUE(model->recentCommandIDs().get().empty());
        EXPECT_FALSE(probe().window(c.id));
    }
    EXPECT_EQ(tmux->count("start"), 1u);  // a failed removal goes no further
}

// stop marks stopping at once. When tmux fails, the state goes back to running with an alert.
TEST_F(CommandListModelRunTest, AFailedStopReturnsToRunningWithAnAlert) {
    confirmRunning(true);
    tmux->failures["stop"] = [] { throw TmuxError::signalFailed("no such process"); };
    model->stop(c);
    EXPECT_EQ(state(), State::stopping);
    idle();
    EXPECT_EQ(state(), State::running);
    ASSERT_TRUE(model->alert().get());
    EXPECT_EQ(model->alert().get()->title, "Couldn’t stop command");
    EXPECT_EQ(runtime->pendingTimerCount(), 0u);  // no time-out armed
}

// Stopping lasts until a refresh sees the command no longer running.
TEST_F(CommandListModelRunTest, AStopShowsStoppingUntilAPassSeesItEndOrItsTimeOut) {
    confirmRunning(true);
    model->stop(c);
    idle();
    EXPECT_EQ(state(), State::stopping);  // tmux still reports it running
    tmux->setRunning({});
    probe().refreshRuntimeState(false);
    idle();
    EXPECT_EQ(state(), State::idle);

    // A process that ignores the signal: stopping for 5 s after the refresh, then running again.
    confirmRunning(true);
    model->stop(c);
    idle();
    ASSERT_TRUE(runtime->advance(4900ms));
    EXPECT_EQ(state(), State::stopping);
    ASSERT_TRUE(runtime->advance(100ms));
    EXPECT_EQ(state(), State::running);
    EXPECT_FALSE(model->alert().get());
}

// Each case resets to idle with no marks and then sets up a state where the call is not allowed.
// run or stop must leave the state and both mark sets unchanged. Across all cases tmux gets no
// call, and no alert or timer appears.
TEST_F(CommandListModelRunTest, RunAndStopOutsideTheirStateChangeNothing) {
    auto p = probe();
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool run;
    };
    std::vector<Case> cases = {
        {"run while starting", [&] { p.beginStarting(c.id); }, true},
        {"run while running", [&] { p.setRunning({c.id}); }, true},
        {"run while stopping", [&] { p.setRunning({c.id}), p.beginStopping(c.id); }, true},
        {"stop while idle", [] {}, false},
        {"stop while starting", [&] { p.setRunning({c.id}), p.beginStarting(c.id); }, false},
        {"stop while stopping", [&] { p.setRunning({c.id}), p.beginStopping(c.id); }, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Back to idle before each case: nothing running, and both marks finished with no error.
        p.setRunning({});
        p.finishStarting(c.id, std::nullopt);
        p.finishStopping(c.id, std::nullopt);
        test.setUp();
        State before = state();
        ChangeCounter starting(model->startingCommandIDs());
        ChangeCounter stopping(model->stoppingCommandIDs());
        if (test.run) {
            model->run(c);
        } else {
            model->stop(c);
        }
        idle();
        EXPECT_EQ(state(), before);
        EXPECT_EQ(starting.count() + stopping.count(), 0);
    }
    EXPECT_TRUE(tmux->calls().empty());
    EXPECT_FALSE(model->alert().get());
    EXPECT_EQ(runtime->pendingTimerCount(), 0u);
}

// restart clears the command's ports before tmux is called and stays running without a starting
// mark. It records the command as recent, opens a window at offset 1234 and arms no time-out. A
// failing restart still leaves the ports cleared and raises an alert.
TEST_F(CommandListModelRunTest, RestartNeverShowsStartingClearsThePortsAtOnceAndArmsNoTimeOut) {
    confirmRunning(true);
    probe().setEndpoints({{c.id, {DetectedEndpoint::make("http", 3000)}}});
    ChangeCounter starting(model->startingCommandIDs());
    model->restart(c);
    EXPECT_FALSE(model->detectedEndpointsByCommandID().get().contains(c.id));
    EXPECT_EQ(state(), State::running);
    idle();
    EXPECT_EQ(state(), State::running);
    EXPECT_EQ(starting.count(), 0);
    EXPECT_EQ(tmux->count("restart"), 1u);
    EXPECT_EQ(model->recentCommandIDs().get(), std::vector<Uuid>{c.id});
    ASSERT_TRUE(probe().window(c.id));
    EXPECT_EQ(probe().window(c.id)->logOffset, 1234u);
    EXPECT_EQ(runtime->pendingTimerCount(), 0u);

    // An idle command is started the same way.
    confirmRunning(false);
    // Reported running so that the refresh after restart confirms it.
    tmux->setRunning({c.id});
    model->restart(c);
    idle();
    EXPECT_EQ(state(), State::running);
    EXPECT_EQ(starting.count(), 0);

    tmux->failures["restart"] = [] { throw TmuxError::commandFailed("server exited"); };
    probe().setEndpoints({{c.id, {DetectedEndpoint::make("http", 3000)}}});
    model->restart(c);
    idle();
    ASSERT_TRUE(model->alert().get());
    EXPECT_EQ(model->alert().get()->title, "Couldn’t restart command");
    EXPECT_FALSE(model->detectedEndpointsByCommandID().get().contains(c.id));
}

// A snapshot that can't be saved raises an alert, yet the command still runs and its window stays
// open.
TEST_F(CommandListModelRunTest, AnUnsavableSnapshotIsReportedAndTheRunGoesOn) {
    ports->failures = {"save"};
    tmux->setRunning({c.id});
    model->run(c);
    idle();
    ASSERT_TRUE(model->alert().get());
    EXPECT_EQ(model->alert().get()->title, "Couldn’t save detected ports");
    EXPECT_EQ(state(), State::running);
    EXPECT_TRUE(probe().window(c.id));
}

}  // namespace
}  // namespace tavrin::testing
