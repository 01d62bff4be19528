#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "app/viewmodels/main_loop_runtime.h"

namespace tavrin {

// A runtime that tests drive. The test's thread is the main loop: posted work
// runs only inside the run… calls below, in the order it was posted. Background
// work runs on real threads, reused, with a new one whenever all are busy (so
// a test can hold a service call and release it later while others go on).
// Timers wait on a fake clock that moves only through `advance`.
//
// Every wait is bounded: a call that would wait longer than its timeout
// returns false instead of hanging. The destructor joins the background
// threads, so release every held call before the runtime goes away.
class ManualMainLoopRuntime : public MainLoopRuntime {
public:
    static constexpr std::chrono::seconds kDefaultTimeout{10};

    ManualMainLoopRuntime() = default;
    ~ManualMainLoopRuntime() override;
    ManualMainLoopRuntime(const ManualMainLoopRuntime&) = delete;
    ManualMainLoopRuntime& operator=(const ManualMainLoopRuntime&) = delete;

    void postToMain(Work work) override;
    void runInBackground(Work work) override;
    TimerID postAfter(std::chrono::nanoseconds delay, Work work) override;
    void cancelTimer(TimerID timer) override;
    std::chrono::nanoseconds uptime() const override;

    // Runs the main-loop work queued now and whatever it posts, without waiting
    // for background work. Returns how many items ran.
    int runPending();

    // Runs main-loop work until none is queued and no background work is
    // running. False when that did not happen within `timeout`.
    bool runUntilIdle(std::chrono::milliseconds timeout = kDefaultTimeout);

    // Runs main-loop work (waiting for background work to post more) until
    // `condition` holds, checked between items. False on timeout.
    bool runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kDefaultTimeout);

    // Moves the fake clock forward by `duration`. Timers fall due in the order
    // of their due times (then of their posting); at each, the clock shows its
    // due time, the timer runs and the runtime runs until idle, so timers
    // posted meanwhile that fall due within the step fire too. False when one
    // of those idle waits timed out.
    bool advance(std::chrono::nanoseconds duration, std::chrono::milliseconds timeout = kDefaultTimeout);

    // The same, but after each timer only the main-loop work queued by then
    // runs: background work (a call the test holds) is not waited for.
    void advanceWithoutWaiting(std::chrono::nanoseconds duration);

    // Moves the clock without firing any timer (for reading `uptime` in tests
    // of code that only samples the clock).
    void setUptime(std::chrono::nanoseconds uptime);

    // Timers still waiting, and the due time of the next one.
    std::size_t pendingTimerCount() const;
    std::chrono::nanoseconds nextTimerDue() const;

    // Background work running now.
    int backgroundWorkCount() const;

private:
    bool runOne(std::unique_lock<std::mutex>& lock);
    void workerLoop();
    bool fireTimersUntil(std::chrono::nanoseconds target, const std::function<bool()>& settle);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Work> queue_;
    int runningBackgroundWork_ = 0;
    std::deque<Work> backgroundQueue_;
    int idleWorkers_ = 0;
    bool stopping_ = false;
    std::condition_variable backgroundChanged_;
    std::vector<std::thread> threads_;
    std::chrono::nanoseconds now_{0};
    // Keyed by (due time, id) so equal due times fire in posting order.
    std::map<std::pair<std::chrono::nanoseconds, TimerID>, Work> timers_;
    TimerID nextTimer_ = 1;
};

}  // namespace tavrin
