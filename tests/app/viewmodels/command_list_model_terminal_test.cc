/*
 * Tests how the command list model passes terminal work to tmux. Wheel scrolls are merged into at
 * most one scrollTerminal call per 8 ms tick, opening a terminal relies on cached configurations
 * and known sessions, and clear and copy each raise their own alert on failure. The fixture
 * subclass stores two commands, builds the model in SetUp and sets uptime to 1000 s. The fake tmux
 * records every call and can hold or fail a named call through its gates and failures maps.
 */
#include "app/viewmodels/command_list_model_fixture.h"

namespace tavrin::testing {
namespace {

using namespace std::chrono_literals;

// a and b are created as members and put into storage before makeModel, so both are in the model's
// list for every test.
class CommandListTerminalTest : public CommandListModelTest {
protected:
    SavedCommand a = command("A"), b = command("B");

    void SetUp() override {
        storage->disk = {a, b};
        makeModel();
        runtime->setUptime(1000s);  // far from zero, like a real uptime
    }
    // Wraps runtime->advance in ASSERT_TRUE, so a step that fails is reported as a fatal failure.
    void advance(std::chrono::nanoseconds by) { ASSERT_TRUE(runtime->advance(by)); }
    std::vector<std::pair<std::int64_t, Uuid>> scrolls() { return tmux->scrolls(); }
};

// Trace: three scrolls of 3 for a, at 0, 3 and 6 ms, add up to 9. At 7 ms nothing has gone out
// yet. At 8 ms, one tick after the first event, a single call carries 9, and the tick at 16 ms
// finds nothing and ends the timer.
TEST_F(CommandListTerminalTest, WheelBurstsBecomeOneCallPerTick) {
    model->scrollTerminal(3, a.id);
    advance(3ms);
    model->scrollTerminal(3, a.id);
    advance(3ms);
    model->scrollTerminal(3, a.id);
    advance(1ms);
    EXPECT_TRUE(scrolls().empty());
    advance(1ms);  // 8 ms after the first event
    EXPECT_EQ(scrolls(), (std::vector<std::pair<std::int64_t, Uuid>>{{9, a.id}}));
    advance(8ms);  // the next tick finds nothing and the drain ends
    EXPECT_EQ(runtime->pendingTimerCount(), 0u);

    // In the second burst b's scrolls replace a's pending 200, so b's -2 and -1 go out as one -3.
    // In the third burst a's 100 plus 100 reach the fake as 120, not 200.
    model->scrollTerminal(100, a.id);
    model->scrollTerminal(100, a.id);
    model->scrollTerminal(-2, b.id);  // only the latest command's lines go out
    model->scrollTerminal(-1, b.id);
    advance(8ms);
    model->scrollTerminal(100, a.id);
    model->scrollTerminal(100, a.id);
    advance(8ms);
    EXPECT_EQ(scrolls(), (std::vector<std::pair<std::int64_t, Uuid>>{{9, a.id}, {-3, b.id}, {120, a.id}}));
}

// A zero step with nothing pending arms no timer. After a 5, a zero step discards the pending 5,
// so 50 ms later no call has been made and no timer is left.
TEST_F(CommandListTerminalTest, AZeroStepDropsWhatIsPendingAndStartsNothing) {
    model->scrollTerminal(0, a.id);
    EXPECT_EQ(runtime->pendingTimerCount(), 0u);
    model->scrollTerminal(5, a.id);
    model->scrollTerminal(0, a.id);
    advance(50ms);
    EXPECT_TRUE(scrolls().empty());
    EXPECT_EQ(runtime->pendingTimerCount(), 0u);
}

TEST_F(CommandListTerminalTest, LinesThatWaitedBehindASlowCallAreDropped) {
    // The held gate keeps the first scrollTerminal call blocked inside the fake.
    // advanceWithoutWaiting lets the tick fire without waiting for that call, and waitForCaller
    // confirms the call has begun.
    tmux->gates["scrollTerminal"].hold();
    model->scrollTerminal(2, a.id);
    runtime->advanceWithoutWaiting(8ms);
    ASSERT_TRUE(tmux->gates["scrollTerminal"].waitForCaller());
    model->scrollTerminal(4, a.id);  // arrives while tmux is busy
    // Uptime jumps 200 ms while the call is held, so the 4 lines queued behind it are dropped and
    // only the first call's 2 reach tmux.
    runtime->setUptime(runtime->uptime() + 200ms);
    tmux->gates["scrollTerminal"].release();
    advance(8ms);
    advance(8ms);
    EXPECT_EQ(scrolls(), (std::vector<std::pair<std::int64_t, Uuid>>{{2, a.id}}));
    EXPECT_EQ(runtime->pendingTimerCount(), 0u);

    // A failing scroll is ignored; a deleted command gets nothing.
    tmux->failures["scrollTerminal"] = [] { throw TmuxError::commandFailed("no pane"); };
    model->scrollTerminal(1, a.id);
    advance(8ms);
    EXPECT_FALSE(model->alert().get());
    model->scrollTerminal(1, Uuid::random());
    advance(16ms);
    EXPECT_EQ(tmux->count("scrollTerminal"), 2u);
}

TEST_F(CommandListTerminalTest, OpeningATerminalCallsTmuxOnlyForAnUnknownSession) {
    auto p = probe();
    std::vector<std::optional<TmuxTerminalConfiguration>> opened;
    // Runs to idle after each request so that the callback has fired before the checks.
    auto open = [&](const SavedCommand& c) {
        model->terminalConfigurationForDisplay(c, [&](auto configuration) { opened.push_back(configuration); });
        idle();
    };

    // Unknown session (no refresh yet): tmux makes it, the line is cached.
    open(a);
    EXPECT_EQ(tmux->count("terminalConfiguration"), 1u);
    ASSERT_TRUE(opened.back());
    EXPECT_EQ(*opened.back(), FakeTmuxControl::configurationFor(a));
    open(a);  // cached: no call at all
    EXPECT_EQ(tmux->calls().size(), 1u);

    // A session the last refresh saw: only the attach line, no tmux command.
    p.setKnownSessions(std::set<Uuid>{b.id});
    open(b);
    EXPECT_EQ(tmux->count("terminalConfiguration"), 1u);
    EXPECT_EQ(tmux->count("attachConfiguration"), 1u);
    EXPECT_EQ(*opened.back(), FakeTmuxControl::configurationFor(b));

    // A made session joins the known ones.
    auto c = command("C");
    // c was never known, so opening it creates the session, and the model then adds its id to the
    // known sessions.
    open(c);
    EXPECT_TRUE(p.knownSessions()->contains(c.id));
    EXPECT_FALSE(model->alert().get());
}

// a is known, so the attach line is tried first and fails. The model then falls back to
// terminalConfiguration, which fails too, so the callback gets nullopt, the alert carries the
// error's text and nothing is cached.
TEST_F(CommandListTerminalTest, OpenFailuresAndAFailedAttachLineFallBackOrAlert) {
    auto p = probe();
    p.setKnownSessions(std::set<Uuid>{a.id});
    tmux->failures["attachConfiguration"] = [] { throw TmuxError::executableMissing(); };
    tmux->failures["terminalConfiguration"] = [] { throw TmuxError::executableMissing(); };
    // Starting from a real value shows that the callback ran and passed nullopt, rather than never
    // running.
    std::optional<TmuxTerminalConfiguration> result = FakeTmuxControl::configurationFor(b);
    model->terminalConfigurationForDisplay(a, [&](auto configuration) { result = configuration; });
    idle();
    EXPECT_FALSE(result);
    EXPECT_EQ(tmux->count("terminalConfiguration"), 1u);
    ASSERT_TRUE(alertTexts());
    EXPECT_EQ(alertTexts()->first, "Couldn’t open terminal");
    EXPECT_EQ(alertTexts()->second, TmuxError::executableMissing().what());
    EXPECT_TRUE(p.cachedConfigurations().empty());
}

TEST_F(CommandListTerminalTest, WarmingCachesListedSessionsInOneCall) {
    auto p = probe();
    // Two stored ids and one unknown id cost a single attachConfigurations call and cache only the
    // two stored ones. Warming an id that is already cached makes no call.
    p.warm({a.id, b.id, Uuid::random()});
    idle();
    EXPECT_EQ(tmux->count("attachConfigurations"), 1u);
    EXPECT_EQ(p.cachedConfigurations().size(), 2u);
    p.warm({a.id});
    idle();
    EXPECT_EQ(tmux->count("attachConfigurations"), 1u);  // nothing missing, no call
}

TEST_F(CommandListTerminalTest, ClearAndCopyReportTheirOwnFailures) {
    model->clearTerminal(a);
    model->copyAllTerminal(a);
    idle();
    EXPECT_EQ(tmux->count("clearTerminal"), 1u);
    // A successful copy puts the fake's captured text on the clipboard.
    EXPECT_EQ(clipboard->text, tmux->capturedText);
    EXPECT_FALSE(model->alert().get());

    tmux->failures["clearTerminal"] = [] { throw TmuxError::commandFailed("gone"); };
    model->clearTerminal(a);
    idle();
    EXPECT_EQ(alertTexts()->first, "Couldn’t clear terminal");

    tmux->failures["captureAllTerminal"] = [] { throw TmuxError::commandFailed("gone"); };
    model->copyAllTerminal(a);
    idle();
    EXPECT_EQ(alertTexts()->first, "Couldn’t copy terminal");
    EXPECT_EQ(alertTexts()->second, TmuxError::commandFailed("gone").what());
    // The only clipboard write came from the earlier successful copy.
    EXPECT_EQ(clipboard->writes, 1);  // left alone
}

}  // namespace
}  // namespace tavrin::testing
