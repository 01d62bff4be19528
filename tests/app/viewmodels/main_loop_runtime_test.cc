/*
 * Tests cover the two MainLoopRuntime implementations and the coroutine helpers built on them.
 * ManualMainLoopRuntime runs posted work, timers and background completions only when the test
 * drives it with runPending, advance, runUntilIdle or runUntil, and its clock moves only with
 * advance. GlibMainLoopRuntime runs the same calls on a real GLib main context with real time and
 * threads. AsyncTask coroutines await inBackground, which runs work off the main thread and
 * resumes on the driving thread with a value or the thrown exception. They also await sleepFor,
 * which yields true when the timer elapses and false when cancelled.
 */
#include <gtest/gtest.h>

#include <glibmm/main.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/viewmodels/async_task.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/viewmodels/manual_main_loop_runtime.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;

TEST(ManualMainLoopRuntime, RunsPostedWorkInOrderOnlyWhenDriven) {
    ManualMainLoopRuntime runtime;
    std::vector<int> order;
    runtime.postToMain([&] {
        order.push_back(1);
        runtime.postToMain([&] { order.push_back(3); });
    });
    runtime.postToMain([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    // The count of 3 includes the item posted while the queue was draining, and it runs after the
    // already queued 2.
    EXPECT_EQ(runtime.runPending(), 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ManualMainLoopRuntime, TimersFireInDueOrderAsTheClockMoves) {
    ManualMainLoopRuntime runtime;
    std::vector<std::string> fired;
    runtime.postAfter(2s, [&] { fired.push_back("2s"); });
    auto cancelled = runtime.postAfter(1s, [&] { fired.push_back("cancelled"); });
    runtime.postAfter(1s, [&] {
        // uptime().count() is in nanoseconds, so the 1s timer logs 1000000000.
        fired.push_back("1s at " + std::to_string(runtime.uptime().count()));
        // Falls due within the same advance.
        runtime.postAfter(500ms, [&] { fired.push_back("1.5s"); });
    });
    runtime.cancelTimer(cancelled);
    EXPECT_TRUE(runtime.advance(999ms));
    EXPECT_TRUE(fired.empty());
    // This advance reaches 1999ms: the 1s timer fires, then the 500ms timer it posts falls due at
    // 1.5s inside the same advance. The 2s timer waits for the next 1ms, and the cancelled one
    // never fires.
    EXPECT_TRUE(runtime.advance(1s));
    EXPECT_EQ(fired, (std::vector<std::string>{"1s at 1000000000", "1.5s"}));
    EXPECT_EQ(runtime.uptime(), 1999ms);
    EXPECT_TRUE(runtime.advance(1ms));
    EXPECT_EQ(fired.back(), "2s");
    EXPECT_EQ(runtime.pendingTimerCount(), 0u);
}

AsyncTask backgroundThenMain(MainLoopRuntime& runtime, std::thread::id mainThread, std::vector<std::string>& log) {
    // The throw makes the test fail if the work runs on the main thread, since the value line
    // would then be missing.
    auto value = co_await inBackground(runtime, [mainThread] {
        if (std::this_thread::get_id() == mainThread) throw std::logic_error("ran on the main thread");
        return 41;
    });
    // The coroutine resumes on the thread driving the runtime, so this appends "value 42 on main"
    // (41 + 1).
    log.push_back("value " + std::to_string(value + 1) +
                  (std::this_thread::get_id() == mainThread ? " on main" : " elsewhere"));
    try {
        // An exception thrown in the background work is rethrown at the co_await and caught below.
        co_await inBackground(runtime, [] { throw std::runtime_error("tmux failed"); });
        log.push_back("no error");
    } catch (const std::runtime_error& error) {
        log.push_back(error.what());
    }
    bool slept = co_await sleepFor(runtime, 5s);
    log.push_back(slept ? "slept" : "cut short");
}

TEST(ManualMainLoopRuntime, CoroutinesResumeOnTheDrivingThreadWithResultsOrErrors) {
    ManualMainLoopRuntime runtime;
    std::vector<std::string> log;
    // The returned AsyncTask is discarded; the coroutine still runs to completion as the test
    // drives the loop.
    backgroundThenMain(runtime, std::this_thread::get_id(), log);
    EXPECT_TRUE(log.empty());  // nothing resumes until the test drives the loop
    // runUntilIdle runs both background items and their resumptions but leaves the clock alone, so
    // the 5s sleep is still pending afterwards.
    ASSERT_TRUE(runtime.runUntilIdle());
    EXPECT_EQ(log, (std::vector<std::string>{"value 42 on main", "tmux failed"}));
    ASSERT_TRUE(runtime.advance(4999ms));
    EXPECT_EQ(log.size(), 2u);
    ASSERT_TRUE(runtime.advance(1ms));
    EXPECT_EQ(log.back(), "slept");
}

// The test cancels its own copy of the Cancellation, and the coroutine's copy sees it.
AsyncTask sleepUntilCancelled(MainLoopRuntime& runtime, Cancellation cancellation, std::vector<bool>& results) {
    bool first = co_await sleepFor(runtime, 1s, cancellation);
    results.push_back(first);
    bool second = co_await sleepFor(runtime, 1s, cancellation);
    results.push_back(second);
}

TEST(ManualMainLoopRuntime, CancellationEndsAPendingSleepAtOnceAndSkipsLaterOnes) {
    ManualMainLoopRuntime runtime;
    Cancellation cancellation;
    std::vector<bool> results;
    sleepUntilCancelled(runtime, cancellation, results);
    // Cancelling before the loop runs ends the first sleep with false and skips the second. No
    // timer stays pending and the clock stays at zero.
    cancellation.cancel();
    ASSERT_TRUE(runtime.runUntilIdle());
    EXPECT_EQ(results, (std::vector<bool>{false, false}));
    EXPECT_EQ(runtime.pendingTimerCount(), 0u);
    EXPECT_EQ(runtime.uptime(), 0ns);
}

TEST(ManualMainLoopRuntime, BoundedWaitsReportATimeoutInsteadOfHanging) {
    ManualMainLoopRuntime runtime;
    std::atomic<bool> release{false};
    runtime.runInBackground([&] {
        while (!release) std::this_thread::sleep_for(1ms);
    });
    // The background item is still spinning, so the 50ms bound ends the wait and runUntilIdle
    // returns false rather than blocking.
    EXPECT_FALSE(runtime.runUntilIdle(50ms));
    // A predicate that never holds makes runUntil return false once its 50ms bound passes.
    EXPECT_FALSE(runtime.runUntil([] { return false; }, 50ms));
    release = true;
    EXPECT_TRUE(runtime.runUntilIdle());
    EXPECT_EQ(runtime.backgroundWorkCount(), 0);
}

TEST(GlibMainLoopRuntime, RunsBackgroundWorkConcurrentlyAndResumesOnTheLoop) {
    auto context = Glib::MainContext::create();
    auto loop = Glib::MainLoop::create(context);
    std::vector<std::string> log;
    {
        // The runtime lives only in this block, so it is destroyed before the log is sorted and
        // checked.
        GlibMainLoopRuntime runtime(context->gobj());
        // Two items that each wait for the other: only concurrent threads finish.
        std::atomic<int> arrived{0};
        // Each call waits up to 5s for the other and returns true only when both have arrived.
        // Items run one after another would log "alone" instead of "met".
        auto meet = [&] {
            ++arrived;
            auto deadline = std::chrono::steady_clock::now() + 5s;
            while (arrived < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
            return arrived.load() == 2;
        };
        auto mainThread = std::this_thread::get_id();
        int done = 0;
        for (int i = 0; i < 2; ++i) {
            runtime.runInBackground([&, i] {
                bool met = meet();
                runtime.postToMain([&, i, met] {
                    log.push_back("item " + std::to_string(i) + (met ? " met" : " alone") +
                                  (std::this_thread::get_id() == mainThread ? " on the loop" : ""));
                    // The second completion quits the loop 10ms later, which the uptime check
                    // below relies on.
                    if (++done == 2) runtime.postAfter(10ms, [&] { loop->quit(); });
                });
            });
        }
        // A cancelled timer firing would add an extra log line and fail the comparison.
        auto cancelled = runtime.postAfter(5ms, [&] { log.push_back("cancelled timer fired"); });
        runtime.cancelTimer(cancelled);
        // A bound on the whole test.
        runtime.postAfter(10s, [&] {
            log.push_back("timed out");
            loop->quit();
        });
        auto before = runtime.uptime();
        loop->run();
        EXPECT_GE(runtime.uptime() - before, 10ms);
    }
    // The two items may finish in either order, so the log is sorted before comparing.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"item 0 met on the loop", "item 1 met on the loop"}));
}

AsyncTask sleepOnGlib(MainLoopRuntime& runtime, Glib::RefPtr<Glib::MainLoop> loop, std::vector<std::string>& log) {
    // Real elapsed time ends this sleep; there is no cancellation, so it yields true.
    bool slept = co_await sleepFor(runtime, 20ms);
    log.push_back(slept ? "slept" : "cut");
    auto text = co_await inBackground(runtime, [] { return std::string("from the pool"); });
    log.push_back(text);
    loop->quit();
}

TEST(GlibMainLoopRuntime, CoroutineSleepsAndBackgroundAwaitsRunOnARealLoop) {
    auto context = Glib::MainContext::create();
    auto loop = Glib::MainLoop::create(context);
    GlibMainLoopRuntime runtime(context->gobj());
    std::vector<std::string> log;
    // A bound of 10s ends the loop if the coroutine never quits it; the log check would then fail.
    runtime.postAfter(10s, [&] { loop->quit(); });
    sleepOnGlib(runtime, loop, log);
    loop->run();
    EXPECT_EQ(log, (std::vector<std::string>{"slept", "from the pool"}));
}

}  // namespace
}  // namespace tavrin
