// The terminal pane's load states and the switching overlay's pulse, on a
// manual runtime with loads the test answers itself.
#include <gtest/gtest.h>

#include <deque>

#include "app/viewmodels/manual_main_loop_runtime.h"
#include "app/viewmodels/terminal_loading_pulse.h"
#include "app/viewmodels/terminal_pane_state.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Phase = TerminalPaneState::Phase;

// A fresh id each time, so two commands with the same line are still different commands; the alias
// is empty and the timestamp default.
SavedCommand makeCommand(const std::string& line) { return SavedCommand::make(Uuid::random(), std::nullopt, "/tmp", line, Timestamp()); }

// The configuration a successful load yields for command, keyed by its id.
TmuxTerminalConfiguration configurationFor(const SavedCommand& command) {
    return {command.id, command.sessionName(), "/usr/bin/tmux", {"attach-session"}, command.workingDirectory};
}

class TerminalPaneStateTest : public ::testing::Test {
protected:
    // A load the state asked for, kept with the callback the state passed; the test decides when
    // it completes and with what.
    struct Load {
        SavedCommand command;
        std::function<void(TerminalPaneState::OptionalConfiguration)> done;
    };

    // Answers the oldest unanswered load; the answer arrives on the main loop.
    void answer(bool succeeds) {
        ASSERT_FALSE(loads_.empty());
        Load load = std::move(loads_.front());
        loads_.pop_front();
        // A failed load is answered with nullopt.
        auto result = succeeds ? std::optional(configurationFor(load.command)) : std::nullopt;
        // The callback is posted rather than called, because results arrive on the main loop;
        // runPending then delivers it. done is captured by copy, so the popped Load can go out of
        // scope.
        runtime_.postToMain([done = load.done, result] { done(result); });
        runtime_.runPending();
    }

    ManualMainLoopRuntime runtime_;
    std::deque<Load> loads_;
    // The loader only queues each request, so no load finishes until answer is called.
    std::unique_ptr<TerminalPaneState> state_ = std::make_unique<TerminalPaneState>(
        runtime_, [this](const SavedCommand& command, auto done) { loads_.push_back({command, std::move(done)}); });
};

TEST_F(TerminalPaneStateTest, FirstLoadOpensThenShowsOrIsUnavailableWithoutOverlay) {
    auto a = makeCommand("a");
    std::vector<Phase> seen;
    // seen records the phase at each change signal, which shows the order the phases came in.
    state_->signalChanged().connect([&] { seen.push_back(state_->phase()); });
    EXPECT_EQ(state_->phase(), Phase::opening);
    state_->show(a);
    EXPECT_EQ(state_->phase(), Phase::opening);
    answer(true);
    EXPECT_EQ(state_->phase(), Phase::showing);
    EXPECT_EQ(state_->loadedConfiguration()->commandID, a.id);
    EXPECT_EQ(seen, (std::vector<Phase>{Phase::opening, Phase::showing})) << "no overlay on a first load";
    EXPECT_EQ(runtime_.pendingTimerCount(), 0u);

    // A fresh state whose first load fails goes from opening straight to unavailable, with no
    // switching overlay.
    auto failing = std::make_unique<TerminalPaneState>(
        runtime_, [this](const SavedCommand& command, auto done) { loads_.push_back({command, std::move(done)}); });
    state_ = std::move(failing);
    state_->show(a);
    answer(false);
    EXPECT_EQ(state_->phase(), Phase::unavailable);
    EXPECT_FALSE(state_->isSwitchingTerminal());
}

TEST_F(TerminalPaneStateTest, SwitchingEndsAtSessionLoadedOrAfterFourTenthsOrOnFailure) {
    auto a = makeCommand("a"), b = makeCommand("b"), c = makeCommand("c");
    state_->show(a);
    answer(true);

    // Ended by the host.
    state_->show(b);
    // With a terminal already loaded, a new command enters switching rather than opening.
    EXPECT_EQ(state_->phase(), Phase::switching);
    EXPECT_EQ(state_->loadedConfiguration()->commandID, a.id) << "the previous terminal stays under the overlay";
    answer(true);
    // A successful load alone does not end switching; it swaps the configuration and then waits
    // for sessionLoaded or the time limit.
    EXPECT_EQ(state_->phase(), Phase::switching);
    EXPECT_EQ(state_->loadedConfiguration()->commandID, b.id);
    state_->sessionLoaded();
    EXPECT_EQ(state_->phase(), Phase::showing);

    // Ended by the time limit, not a moment before.
    state_->show(c);
    answer(true);
    // The 400 ms limit runs from the load's result: at 399 ms the pane is still switching, and at
    // 400 ms it shows.
    runtime_.advance(399ms);
    EXPECT_EQ(state_->phase(), Phase::switching);
    runtime_.advance(1ms);
    EXPECT_EQ(state_->phase(), Phase::showing);

    // Ended at once by a failed load, which leaves the placeholder.
    state_->show(a);
    EXPECT_EQ(state_->phase(), Phase::switching);
    answer(false);
    EXPECT_EQ(state_->phase(), Phase::unavailable);
    // A failed load ends switching at once and cancels the limit's timer.
    EXPECT_EQ(runtime_.pendingTimerCount(), 0u);

    // From the placeholder a new command opens afresh.
    state_->show(b);
    // From unavailable, the next command goes through opening again, not switching.
    EXPECT_EQ(state_->phase(), Phase::opening);
    answer(true);
    EXPECT_EQ(state_->phase(), Phase::showing);
}

TEST_F(TerminalPaneStateTest, AThirdCommandBeforeTheSecondLoadedDiscardsTheSecond) {
    auto a = makeCommand("a"), b = makeCommand("b"), c = makeCommand("c");
    state_->show(a);
    answer(true);
    state_->show(b);
    // c replaces b before b's load is answered; b's load stays first in loads_.
    state_->show(c);
    answer(true);  // b's result
    EXPECT_EQ(state_->phase(), Phase::switching);
    EXPECT_EQ(state_->loadedConfiguration()->commandID, a.id) << "b's result is dropped";
    // The dropped result armed no timer, so a full second later the pane is still switching.
    runtime_.advance(1s);
    EXPECT_EQ(state_->phase(), Phase::switching) << "b's late result armed no time limit";
    answer(true);  // c's result decides
    EXPECT_EQ(state_->loadedConfiguration()->commandID, c.id);
    // c's result arms the limit: 400 ms after it, the overlay ends.
    runtime_.advance(400ms);
    EXPECT_EQ(state_->phase(), Phase::showing);
}

TEST_F(TerminalPaneStateTest, TheSameCommandAgainLoadsNothingAndAGoneStateIgnoresItsResult) {
    auto a = makeCommand("a");
    state_->show(a);
    auto renamed = a;
    renamed.alias = "renamed";
    // Same id with a different alias: the state keeps the new value but starts no second load.
    state_->show(renamed);
    EXPECT_EQ(loads_.size(), 1u);
    EXPECT_EQ(state_->command()->alias, "renamed");

    // The load callback is still queued after the state is destroyed; answering runs it, and it
    // must do nothing.
    state_.reset();
    answer(true);  // must not touch the destroyed state
    SUCCEED();
}

// At 0 s the opacity is the middle value 0.28, at 0.4 s (a quarter period) the top 0.34, at 1.2 s
// (three quarters) the bottom 0.22; with the second argument true it stays at 0.28.
TEST(TerminalLoadingPulse, PulsesBetweenItsBoundsOrStaysSteady) {
    EXPECT_NEAR(TerminalLoadingPulse::opacity(0, false), 0.28, 1e-12);
    EXPECT_NEAR(TerminalLoadingPulse::opacity(0.4, false), 0.34, 1e-12);
    EXPECT_NEAR(TerminalLoadingPulse::opacity(1.2, false), 0.22, 1e-12);
    EXPECT_NEAR(TerminalLoadingPulse::opacity(1.6 + 0.4, false), 0.34, 1e-12) << "a period of 1.6 s";
    EXPECT_EQ(TerminalLoadingPulse::opacity(0.4, true), 0.28);
    EXPECT_EQ(TerminalLoadingPulse::opacity(1.2, true), 0.28);
}

}  // namespace
}  // namespace tavrin
