// The quick-action bar's git state against a fake git and the fake clock:
// labels, polling, pull and push.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "app/viewmodels/manual_main_loop_runtime.h"
#include "app/viewmodels/terminal_quick_actions_state.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Status = TerminalQuickActionsState::RepositoryStatus;

// Answers from a table per folder; a pull or push can be held until released.
class FakeGit : public GitRepositoryOperations {
public:
    // Records each folder asked about and returns its table entry; a folder missing from the table
    // gives nullopt, the same as an entry set to nullopt.
    std::optional<Status> status(const std::string& folder) override {
        std::lock_guard lock(mutex_);
        statusCalls.push_back(folder);
        auto found = statuses.find(folder);
        return found == statuses.end() ? std::nullopt : found->second;
    }
    // Pull and push both go through network, so hold, failure and afterNetwork apply to either.
    void pull(const std::string& folder) override { network("pull", folder); }
    void push(const std::string& folder) override { network("push", folder); }

    // After hold, every network call blocks until release.
    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    // Clears the flag under the lock, then wakes the waiting calls, which see held_ false and go
    // on.
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_ = false;
        }
        changed_.notify_all();
    }
    // Blocks until some pull or push has started, giving up after 10 s.
    void waitForNetworkCall() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return !networkCalls.empty(); });
    }
    // Copies under the lock because status can be called from a thread other than the test's.
    std::vector<std::string> statusCallsSnapshot() {
        std::lock_guard lock(mutex_);
        return statusCalls;
    }

    std::map<std::string, std::optional<Status>> statuses;
    std::optional<std::string> failure;  // the next network call's error text
    std::optional<Status> afterNetwork;  // the folder's status once a call succeeded
    std::vector<std::string> statusCalls;
    std::vector<std::string> networkCalls;

private:
    // The call is recorded, and waitForNetworkCall woken, before it blocks on held_, so the test
    // sees it start while it is still held.
    void network(const std::string& operation, const std::string& folder) {
        std::unique_lock lock(mutex_);
        networkCalls.push_back(operation + " " + folder);
        changed_.notify_all();
        changed_.wait(lock, [&] { return !held_; });
        // exchange empties failure before the throw, so only one call fails.
        if (failure) throw std::runtime_error(*std::exchange(failure, std::nullopt));
        // afterNetwork stays set, so every later successful call writes it into the table for the
        // next status call.
        if (afterNetwork) statuses[folder] = afterNetwork;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
};

class TerminalQuickActionsStateTest : public ::testing::Test {
protected:
    ManualMainLoopRuntime runtime;
    std::shared_ptr<FakeGit> git = std::make_shared<FakeGit>();
    // create returns a shared_ptr; APullOutlivesTheBar relies on a running pull holding a
    // reference.
    std::shared_ptr<TerminalQuickActionsState> state = TerminalQuickActionsState::create(runtime, git);
};

// Zero is formatted like any other count: no label drops the number or its sign.
TEST_F(TerminalQuickActionsStateTest, Labels) {
    EXPECT_EQ(TerminalQuickActionsState::pullTitle(2), "Pull 2");
    EXPECT_EQ(TerminalQuickActionsState::pullTooltip(2), "Pull 2 commits with fast-forward only");
    EXPECT_EQ(TerminalQuickActionsState::pushTitle(0), "Push 0");
    EXPECT_EQ(TerminalQuickActionsState::pushTooltip(0), "Push 0 commits");
    EXPECT_EQ(TerminalQuickActionsState::additionsText(12), "+12");
    EXPECT_EQ(TerminalQuickActionsState::deletionsText(3), "-3");
    EXPECT_EQ(TerminalQuickActionsState::additionsText(0), "+0");
    EXPECT_EQ(TerminalQuickActionsState::deletionsText(0), "-0");
    EXPECT_EQ(TerminalQuickActionsState::diffAccessibleLabel(12, 3), "12 additions, 3 deletions");
}

TEST_F(TerminalQuickActionsStateTest, ButtonsFollowTheStatus) {
    EXPECT_FALSE(state->status());
    // With {5, 1, 0, 2} pull is offered and push is not; an all-default Status offers neither.
    git->statuses["/a"] = Status{5, 1, 0, 2};
    git->statuses["/clean"] = Status{};
    state->watch("/a");
    // watch asks git for the status in the background; runUntilIdle delivers the result before the
    // checks.
    ASSERT_TRUE(runtime.runUntilIdle());
    ASSERT_TRUE(state->status());
    EXPECT_TRUE(state->canPull());
    EXPECT_FALSE(state->canPush());
    state->watch("/clean");
    ASSERT_TRUE(runtime.runUntilIdle());
    EXPECT_EQ(state->status(), Status{});
    EXPECT_FALSE(state->canPull());
    EXPECT_FALSE(state->canPush());
    state->watch("/not a repository");
    ASSERT_TRUE(runtime.runUntilIdle());
    // A folder the fake has no entry for gives no status, and the previous figures are dropped.
    EXPECT_FALSE(state->status());
}

TEST_F(TerminalQuickActionsStateTest, PollsTwoSecondsAfterEachResultAndRestartsOnAnotherFolder) {
    git->statuses["/a"] = Status{1, 0, 0, 0};
    git->statuses["/b"] = Status{7, 7, 0, 0};
    state->watch("/a");
    ASSERT_TRUE(runtime.runUntilIdle());
    EXPECT_EQ(git->statusCallsSnapshot().size(), 1u) << "the first status at once";
    // The next poll is scheduled 2 s after a result: nothing at 1999 ms, the second call at 2000
    // ms.
    ASSERT_TRUE(runtime.advance(1999ms));
    EXPECT_EQ(git->statusCallsSnapshot().size(), 1u);
    ASSERT_TRUE(runtime.advance(1ms));
    EXPECT_EQ(git->statusCallsSnapshot().size(), 2u);
    state->watch("/a");  // the same folder changes nothing
    ASSERT_TRUE(runtime.runUntilIdle());
    EXPECT_EQ(git->statusCallsSnapshot().size(), 2u);

    // Another folder: polled at once; the old figures stay until its first result.
    ASSERT_TRUE(runtime.advance(500ms));
    // The switch to /b keeps the old figures until /b's first result replaces them.
    state->watch("/b");
    EXPECT_EQ(state->status(), (Status{1, 0, 0, 0}));
    ASSERT_TRUE(runtime.runUntilIdle());
    EXPECT_EQ(state->status(), (Status{7, 7, 0, 0}));
    // /a's second result came at 2000 ms, so its next poll was due at 4000 ms; /b was watched at
    // 2500 ms and this advance reaches 4100 ms, so a third /a call would mean its timer survived.
    ASSERT_TRUE(runtime.advance(1600ms));
    auto calls = git->statusCallsSnapshot();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "/a"), 2) << "the old folder's timer is gone";
    // /b's result at 2500 ms puts its next poll at 4500 ms, exactly 400 ms on.
    ASSERT_TRUE(runtime.advance(400ms));
    calls = git->statusCallsSnapshot();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "/b"), 2);

    state->stopWatching();
    // After stopWatching, ten seconds bring no further status call.
    ASSERT_TRUE(runtime.advance(10s));
    EXPECT_EQ(git->statusCallsSnapshot().size(), calls.size());
}

TEST_F(TerminalQuickActionsStateTest, PullAndPushExcludeEachOtherAndRefreshAtOnce) {
    git->statuses["/a"] = Status{0, 0, 1, 2};
    state->watch("/a");
    ASSERT_TRUE(runtime.runUntilIdle());
    // hold keeps the pull blocked so the flags can be checked while it runs.
    git->hold();
    git->afterNetwork = Status{0, 0, 1, 0};
    state->pull();
    EXPECT_TRUE(state->isPulling());
    EXPECT_FALSE(state->canPull());
    EXPECT_FALSE(state->canPush());
    // Both calls come while the pull runs and are ignored; only one network call is recorded.
    state->pull();
    state->push();
    // Waiting first makes sure the pull reached git while held, before it is let go.
    git->waitForNetworkCall();
    git->release();
    // runUntil drives the loop until the pull's completion has been delivered.
    ASSERT_TRUE(runtime.runUntil([&] { return !state->isPulling(); }));
    EXPECT_EQ(git->networkCalls, std::vector<std::string>{"pull /a"});
    EXPECT_EQ(state->status(), (Status{0, 0, 1, 0})) << "counted again at once, before the next pass";
    EXPECT_TRUE(state->canPush());
    EXPECT_FALSE(state->errorMessage());
}

TEST_F(TerminalQuickActionsStateTest, AFailureShowsItsAlertAndClearsTheFlag) {
    git->statuses["/a"] = Status{0, 0, 3, 2};
    state->watch("/a");
    ASSERT_TRUE(runtime.runUntilIdle());
    for (bool pulling : {true, false}) {
        // Each round queues a one-shot error; the thrown text becomes the alert's message.
        git->failure = pulling ? "fatal: Not possible to fast-forward, aborting." : "fatal: no upstream";
        pulling ? state->pull() : state->push();
        // Waits until neither flag is set, for whichever operation ran.
        ASSERT_TRUE(runtime.runUntil([&] { return !state->isPulling() && !state->isPushing(); }));
        EXPECT_EQ(state->errorTitle(), pulling ? "Couldn’t Pull" : "Couldn’t Push");
        // The throw used up failure, so value_or falls back to the same text written out.
        EXPECT_EQ(state->errorMessage(), git->failure.value_or(pulling ? "fatal: Not possible to fast-forward, aborting."
                                                                       : "fatal: no upstream"));
        EXPECT_EQ(state->status(), (Status{0, 0, 3, 2})) << "the figures stay";
        state->dismissError();
        EXPECT_FALSE(state->errorMessage());
        EXPECT_EQ(state->errorTitle(), pulling ? "Couldn’t Pull" : "Couldn’t Push") << "the title is never reset";
        // A failure clears its flag, so pull is offered again once the alert is dismissed.
        EXPECT_TRUE(state->canPull());
    }
}

TEST_F(TerminalQuickActionsStateTest, APullOutlivesTheBar) {
    git->statuses["/a"] = Status{0, 0, 0, 1};
    state->watch("/a");
    ASSERT_TRUE(runtime.runUntilIdle());
    git->hold();
    state->pull();
    // weak observes the state without keeping it alive.
    std::weak_ptr<TerminalQuickActionsState> weak = state;
    state->stopWatching();  // as the bar does when it goes
    state.reset();
    EXPECT_FALSE(weak.expired()) << "the running pull holds the state";
    git->release();
    // Once the pull's completion is delivered, its reference goes and the state is destroyed.
    ASSERT_TRUE(runtime.runUntilIdle());
    EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace tavrin
