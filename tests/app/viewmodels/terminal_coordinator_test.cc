// The terminal coordinator over a fake terminal widget and a manual runtime:
// switching, rebuilding, stale results, appearance, scroll routing and focus.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <stdexcept>

#include "app/viewmodels/manual_main_loop_runtime.h"
#include "app/viewmodels/terminal_coordinator.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Unit = TerminalScrollRouter::Unit;

// Each call draws a fresh random id, so two configurations built from the same name still differ
// in commandID; the session is "tavrin-" plus the name, and the arguments attach tmux to it.
TmuxTerminalConfiguration configuration(const std::string& name) {
    Uuid id = Uuid::random();
    return {id, "tavrin-" + name, "/usr/bin/tmux", {"attach-session", "-t", "tavrin-" + name}, "/tmp"};
}

// The fake records each widget call as a string, so a test can compare the whole sequence;
// terminal is the client tty handed to the switch callback, and resetting it models a client that
// is not attached.
struct FakeTerminal : TerminalBackend {
    std::vector<std::string> calls;  // "spawn <session>", "detach", "dark"/"light", "focus"
    std::optional<std::string> terminal = "/dev/pts/7";
    bool active = false;

    // Records the session with the scheme it started in, for example "spawn tavrin-a light".
    void spawn(const TmuxTerminalConfiguration& c, bool dark) override {
        calls.push_back("spawn " + c.sessionName + (dark ? " dark" : " light"));
    }
    void detach() override { calls.push_back("detach"); }
    void setDark(bool dark) override { calls.push_back(dark ? "dark" : "light"); }
    std::optional<std::string> clientTerminal() const override { return terminal; }
    // The focus test flips active to decide which retry finds the window active.
    bool windowIsActive() const override { return active; }
    void grabFocus() override { calls.push_back("focus"); }
};

class TerminalCoordinatorTest : public ::testing::Test {
protected:
    // Wires the coordinator to the fixture's recorders: the switch callback logs "from>to@tty" and
    // throws while failSwitch_ is set, the scroll callback logs command id and lines, and the last
    // callback counts into loaded_.
    std::shared_ptr<TerminalCoordinator> make(const TmuxTerminalConfiguration& start) {
        return TerminalCoordinator::create(
            runtime_, terminal_, start, false,
            [this](const auto& from, const auto& to, const std::string& tty) {
                switches_.push_back(from.sessionName + ">" + to.sessionName + "@" + tty);
                if (failSwitch_) throw std::runtime_error("The terminal client is no longer attached.");
            },
            [this](const Uuid& id, std::int64_t lines) { scrolls_.emplace_back(id, lines); },
            [this] { ++loaded_; });
    }

    ManualMainLoopRuntime runtime_;
    FakeTerminal terminal_;
    std::vector<std::string> switches_;
    std::vector<std::pair<Uuid, std::int64_t>> scrolls_;
    // Atomic because the switch callback runs on a background thread while the test sets the flag
    // on its own thread.
    std::atomic<bool> failSwitch_ = false;
    int loaded_ = 0;
};

TEST_F(TerminalCoordinatorTest, AnotherCommandMovesOurClientAndTheSameOneDoesNothing) {
    auto a = configuration("a"), b = configuration("b");
    auto coordinator = make(a);
    // connect spawns the starting session; the false passed to create makes it light.
    coordinator->connect();
    EXPECT_EQ(terminal_.calls, (std::vector<std::string>{"spawn tavrin-a light"}));

    // An update with the current configuration queues no switch and never runs its callback.
    coordinator->update(a, false, [this] { ++loaded_; });
    ASSERT_TRUE(runtime_.runUntilIdle());
    EXPECT_TRUE(switches_.empty());
    EXPECT_EQ(loaded_, 0);

    scrolls_.clear();
    // Moving to another command first reports zero lines for the old command, which drops its
    // pending lines, before any switch runs.
    coordinator->update(b, false, [this] { ++loaded_; });
    EXPECT_EQ(scrolls_, (std::vector<std::pair<Uuid, std::int64_t>>{{a.commandID, 0}}))
        << "the previous command's pending lines are dropped";
    // The switch runs in the background and posts its result to the main loop; runUntilIdle drains
    // both, and then the update's callback has run once.
    ASSERT_TRUE(runtime_.runUntilIdle());
    EXPECT_EQ(switches_, (std::vector<std::string>{"tavrin-a>tavrin-b@/dev/pts/7"}));
    EXPECT_EQ(loaded_, 1);
    // A working switch moves the existing client to b through its tty instead of spawning a new
    // terminal.
    EXPECT_EQ(terminal_.calls.size(), 1u) << "no respawn";
}

TEST_F(TerminalCoordinatorTest, AFailedSwitchRebuildsAndStillReportsTheSessionLoaded) {
    auto a = configuration("a"), b = configuration("b"), c = configuration("c");
    auto coordinator = make(a);
    coordinator->connect();
    // When the switch throws, the coordinator detaches and spawns the new session, and it still
    // runs the update's callback.
    failSwitch_ = true;
    coordinator->update(b, false, [this] { ++loaded_; });
    ASSERT_TRUE(runtime_.runUntilIdle());
    EXPECT_EQ(terminal_.calls,
              (std::vector<std::string>{"spawn tavrin-a light", "detach", "spawn tavrin-b light"}));
    EXPECT_EQ(loaded_, 1);

    // Nothing of ours runs: no tmux call, a rebuild at once.
    terminal_.terminal.reset();
    failSwitch_ = false;
    // With no client tty there is nothing to switch, so the rebuild happens inside update itself:
    // the spawn and the callback are both seen before any loop run.
    coordinator->update(c, false, [this] { ++loaded_; });
    // switches_ still holds only the failed switch to b.
    EXPECT_EQ(switches_.size(), 1u);
    EXPECT_EQ(terminal_.calls.back(), "spawn tavrin-c light");
    EXPECT_EQ(loaded_, 2);
}

TEST_F(TerminalCoordinatorTest, AnOlderSwitchResultOrOneForAGoneCoordinatorDoesNothing) {
    auto a = configuration("a"), b = configuration("b"), c = configuration("c");
    auto coordinator = make(a);
    coordinator->connect();
    // Both switches fail; the second starts from b's configuration because each update replaces
    // the configuration at once.
    failSwitch_ = true;
    coordinator->update(b, false, [this] { ++loaded_; });
    coordinator->update(c, false, [this] { ++loaded_; });
    ASSERT_TRUE(runtime_.runUntilIdle());
    EXPECT_EQ(switches_, (std::vector<std::string>{"tavrin-a>tavrin-b@/dev/pts/7", "tavrin-b>tavrin-c@/dev/pts/7"}))
        << "the second switch goes from b's configuration";
    EXPECT_EQ(terminal_.calls, (std::vector<std::string>{"spawn tavrin-a light", "detach", "spawn tavrin-c light"}))
        << "only c's failure rebuilds, attached to c";
    // Only c's callback ran: b's result was already outdated when it arrived, so it neither
    // rebuilt nor called back.
    EXPECT_EQ(loaded_, 1);

    // A switch back to a is queued, then the coordinator is disconnected and released before the
    // loop runs.
    coordinator->update(a, false, [this] { ++loaded_; });
    coordinator->disconnect();
    coordinator.reset();
    // The result reaches a coordinator that no longer exists and is dropped: no callback, and
    // disconnect's detach stays the last widget call.
    ASSERT_TRUE(runtime_.runUntilIdle());
    EXPECT_EQ(loaded_, 1);
    EXPECT_EQ(terminal_.calls.back(), "detach");
}

// Quick moves reach tmux one at a time and in order: the client must end on
// the last command's session, never on one a slower, older call lands on.
TEST(TerminalCoordinatorSwitchOrder, ASecondSwitchWaitsForTheFirst) {
    // Built by hand, outside the fixture, so the switch to b can block on a promise until the test
    // releases it.
    ManualMainLoopRuntime runtime;
    FakeTerminal terminal;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    // started is appended on the switch thread and read on the test thread, so both sides go
    // through lock.
    std::mutex lock;
    std::vector<std::string> started;
    auto a = configuration("a"), b = configuration("b"), c = configuration("c");
    auto coordinator = TerminalCoordinator::create(
        runtime, terminal, a, false,
        [&](const auto&, const auto& to, const std::string&) {
            {
                std::lock_guard<std::mutex> guard(lock);
                started.push_back(to.sessionName);
            }
            // Only b's switch blocks; c's returns as soon as it starts.
            if (to.sessionName == "tavrin-b") gate.wait();
        },
        [](const Uuid&, std::int64_t) {}, [] {});
    coordinator->connect();
    coordinator->update(b, false, [] {});
    coordinator->update(c, false, [] {});
    // Copies under the lock, so the test never reads the vector while the switch thread appends to
    // it.
    auto startedNow = [&] {
        std::lock_guard<std::mutex> guard(lock);
        return started;
    };
    // The first switch is held in the background: nothing reaches the main
    // loop, so wait on the switch itself.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (startedNow().empty() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    // Running what the loop has pending must not start c's switch while b's is still in flight.
    runtime.runPending();
    // The pause gives a wrongly started second switch time to show up before the check.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(startedNow(), std::vector<std::string>{"tavrin-b"});
    // Releasing b lets it finish; only then does c's switch start, and runUntilIdle drains both
    // results.
    release.set_value();
    ASSERT_TRUE(runtime.runUntilIdle());
    EXPECT_EQ(startedNow(), (std::vector<std::string>{"tavrin-b", "tavrin-c"}));
    // After the last result the coordinator is no longer switching and holds c, the last
    // configuration asked for.
    EXPECT_FALSE(coordinator->isSwitching());
    EXPECT_EQ(coordinator->configuration().sessionName, "tavrin-c");
}

// Only a change of the dark flag calls setDark: the second dark update records nothing, and no
// update respawns the widget.
TEST_F(TerminalCoordinatorTest, AppearanceRecoloursWithoutRespawning) {
    auto a = configuration("a");
    auto coordinator = make(a);
    coordinator->connect();
    coordinator->update(a, true, [] {});
    coordinator->update(a, true, [] {});
    coordinator->update(a, false, [] {});
    EXPECT_EQ(terminal_.calls, (std::vector<std::string>{"spawn tavrin-a light", "dark", "light"}));
}

// Surface deltas add up into whole lines, with the remainder kept for later; upward input, which
// is negative, becomes positive line counts.
TEST_F(TerminalCoordinatorTest, ScrollInputBecomesWholeLines) {
    auto a = configuration("a");
    auto coordinator = make(a);
    coordinator->connect();
    scrolls_.clear();
    using Steps = std::vector<std::pair<Uuid, std::int64_t>>;

    // 8-pixel touchpad events upward: a line every second event.
    for (int i = 0; i < 4; ++i) coordinator->scrolled(-8, Unit::surface);
    EXPECT_EQ(scrolls_, (Steps{{a.commandID, 1}, {a.commandID, 1}}));

    // A reversal drops the half line first; wheel deltas are lines as given.
    scrolls_.clear();
    coordinator->scrolled(-8, Unit::surface);
    coordinator->scrolled(8, Unit::surface);
    EXPECT_TRUE(scrolls_.empty());
    // The second downward event completes a line, sent as -1.
    coordinator->scrolled(8, Unit::surface);
    EXPECT_EQ(scrolls_, (Steps{{a.commandID, -1}}));
    scrolls_.clear();
    // Three wheel lines arrive as one call of 3; a zero delta sends nothing.
    coordinator->scrolled(-3, Unit::wheel);
    coordinator->scrolled(0, Unit::wheel);
    EXPECT_EQ(scrolls_, (Steps{{a.commandID, 3}}));

    // A gesture's beginning drops the pending fraction and the pending lines.
    scrolls_.clear();
    coordinator->scrolled(-8, Unit::surface);
    // scrollBegan reports zero lines for the command and clears the fraction, so the following -8
    // only starts a new half line.
    coordinator->scrollBegan();
    coordinator->scrolled(-8, Unit::surface);
    EXPECT_EQ(scrolls_, (Steps{{a.commandID, 0}}));

    // After disconnecting, scroll input reaches nobody.
    coordinator->disconnect();
    scrolls_.clear();
    // Once disconnected, scrolling sends nothing, not even a zero report.
    coordinator->scrolled(-5, Unit::wheel);
    EXPECT_TRUE(scrolls_.empty());
}

// Focus is tried at connect and then every 25 ms while the window is inactive; the first try that
// finds it active grabs focus once, and no further tries follow.
TEST_F(TerminalCoordinatorTest, FocusArrivesAtTheFirstTryWithAnActiveWindowAndNeverAfterForty) {
    for (int activeAt : {1, 2, 17, 40}) {
        SCOPED_TRACE(activeAt);
        terminal_.calls.clear();
        // Only the first round starts active; the others turn active just before the timer for
        // their attempt fires.
        terminal_.active = activeAt == 1;
        auto coordinator = make(configuration("a"));
        coordinator->connect();
        for (int attempt = 2; attempt <= activeAt; ++attempt) {
            EXPECT_EQ(std::count(terminal_.calls.begin(), terminal_.calls.end(), "focus"), 0);
            if (attempt == activeAt) terminal_.active = true;
            // Each advance of 25 ms fires the next try.
            runtime_.advance(25ms);
        }
        EXPECT_EQ(std::count(terminal_.calls.begin(), terminal_.calls.end(), "focus"), 1);
        // Two more seconds bring no second grab, so a successful try leaves no retry timer.
        runtime_.advance(2s);
        EXPECT_EQ(std::count(terminal_.calls.begin(), terminal_.calls.end(), "focus"), 1);
        coordinator->disconnect();
    }

    terminal_.calls.clear();
    terminal_.active = false;
    auto coordinator = make(configuration("a"));
    coordinator->connect();
    // Try 1 ran at connect, and 38 steps of 25 ms ran tries 2 to 39, so one timer remains for try
    // 40.
    runtime_.advance(38 * 25ms);
    EXPECT_EQ(runtime_.pendingTimerCount(), 1u) << "a 40th try is still to come";
    runtime_.advance(25ms);
    EXPECT_EQ(runtime_.pendingTimerCount(), 0u) << "no try after the 40th";
    terminal_.active = true;
    // The window turns active only after try 40, and no later try notices it.
    runtime_.advance(1s);
    EXPECT_EQ(std::count(terminal_.calls.begin(), terminal_.calls.end(), "focus"), 0);

    // A rebuild asks for no focus.
    failSwitch_ = true;
    // The failed switch rebuilds with a detach and a spawn, but the rebuilt widget gets no focus
    // even though the window is now active.
    coordinator->update(configuration("b"), false, [] {});
    ASSERT_TRUE(runtime_.runUntilIdle());
    runtime_.advance(1s);
    EXPECT_EQ(std::count(terminal_.calls.begin(), terminal_.calls.end(), "focus"), 0);
}

}  // namespace
}  // namespace tavrin
