/*
 * A test runtime whose main queue, timers and clock move only when the test calls runPending,
 * runUntilIdle, runUntil or the advance methods, while background work runs on real threads. One
 * mutex guards both queues, the timer map, the fake clock and the counters. changed_ wakes
 * main-loop waits when main work is posted or background work finishes, and backgroundChanged_
 * wakes idle workers. Each work item runs with the lock released, so it can post more work or read
 * the clock.
 */
#include "app/viewmodels/manual_main_loop_runtime.h"

namespace tavrin {

ManualMainLoopRuntime::~ManualMainLoopRuntime() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // The threads are taken under the lock but joined outside it, so workers can still lock to
        // drain the queue and finish.
        threads.swap(threads_);
    }
    backgroundChanged_.notify_all();
    for (auto& thread : threads) thread.join();
}

void ManualMainLoopRuntime::postToMain(Work work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
    }
    changed_.notify_all();
}

void ManualMainLoopRuntime::runInBackground(Work work) {
    {
        std::lock_guard lock(mutex_);
        // The count covers work from the moment it is queued until it has finished, so
        // runUntilIdle waits for queued work as well as running work.
        ++runningBackgroundWork_;
        backgroundQueue_.push_back(std::move(work));
        // Example: with one idle worker and one queued item, no thread starts; a second item
        // queued before that worker wakes makes the queue size 2, which exceeds 1, so a thread
        // starts. Workers exit only on stopping, so their number grows to the peak demand.
        if (idleWorkers_ < static_cast<int>(backgroundQueue_.size())) {
            threads_.emplace_back([this] { workerLoop(); });
        }
    }
    backgroundChanged_.notify_one();
}

void ManualMainLoopRuntime::workerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleWorkers_;
        // A worker counts as idle only while it waits here.
        backgroundChanged_.wait(lock, [&] { return stopping_ || !backgroundQueue_.empty(); });
        --idleWorkers_;
        // Work queued before the runtime went away still runs.
        if (backgroundQueue_.empty()) return;
        Work work = std::move(backgroundQueue_.front());
        backgroundQueue_.pop_front();
        lock.unlock();
        work();
        // What the work held may be the last owner of an object whose
        // destructor calls this runtime: let it go before taking the lock.
        work = nullptr;
        lock.lock();
        --runningBackgroundWork_;
        changed_.notify_all();
    }
}

MainLoopRuntime::TimerID ManualMainLoopRuntime::postAfter(std::chrono::nanoseconds delay, Work work) {
    std::lock_guard lock(mutex_);
    // Timers are keyed by due time and then id; ids increase, so timers due at the same time fire
    // in posting order. A negative delay is clamped to zero, making the timer due now.
    TimerID id = nextTimer_++;
    if (delay < std::chrono::nanoseconds::zero()) delay = std::chrono::nanoseconds::zero();
    timers_.emplace(std::make_pair(now_ + delay, id), std::move(work));
    return id;
}

void ManualMainLoopRuntime::cancelTimer(TimerID timer) {
    std::lock_guard lock(mutex_);
    // A linear search, because the map is ordered by due time. An id that is unknown or has
    // already fired changes nothing.
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first.second == timer) {
            timers_.erase(it);
            return;
        }
    }
}

std::chrono::nanoseconds ManualMainLoopRuntime::uptime() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualMainLoopRuntime::setUptime(std::chrono::nanoseconds uptime) {
    std::lock_guard lock(mutex_);
    now_ = uptime;
}

std::size_t ManualMainLoopRuntime::pendingTimerCount() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

std::chrono::nanoseconds ManualMainLoopRuntime::nextTimerDue() const {
    std::lock_guard lock(mutex_);
    return timers_.empty() ? std::chrono::nanoseconds::max() : timers_.begin()->first.first;
}

int ManualMainLoopRuntime::backgroundWorkCount() const {
    std::lock_guard lock(mutex_);
    return runningBackgroundWork_;
}

// Expects the lock to be held and returns with it held again; the work runs unlocked in between.
bool ManualMainLoopRuntime::runOne(std::unique_lock<std::mutex>& lock) {
    if (queue_.empty()) return false;
    Work work = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    work();
    lock.lock();
    return true;
}

int ManualMainLoopRuntime::runPending() {
    std::unique_lock lock(mutex_);
    int count = 0;
    while (runOne(lock)) ++count;
    return count;
}

bool ManualMainLoopRuntime::runUntilIdle(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    for (;;) {
        while (runOne(lock)) {
        }
        if (runningBackgroundWork_ == 0) return true;
        // Wakes when main work arrives or all background work is done; false means the
        // steady-clock deadline passed first.
        if (!changed_.wait_until(lock, deadline, [&] { return !queue_.empty() || runningBackgroundWork_ == 0; })) {
            return false;
        }
    }
}

bool ManualMainLoopRuntime::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    for (;;) {
        lock.unlock();
        // The condition is evaluated without the lock, since it may call back into the runtime.
        bool holds = condition();
        lock.lock();
        if (holds) return true;
        if (runOne(lock)) continue;
        // On timeout the condition is checked once more, and its answer is the result.
        if (!changed_.wait_until(lock, deadline, [&] { return !queue_.empty(); })) {
            lock.unlock();
            bool holdsAtEnd = condition();
            lock.lock();
            return holdsAtEnd;
        }
    }
}

// Due timers fire in time order. The clock jumps to each due time, never back, and settle runs
// after each one. A timer posted by fired work that falls due by target also fires in this call.
// Example: with the clock at 0, timers at 5 and 20, and target 10, the timer at 5 fires, the clock
// ends at 10, and the timer at 20 stays pending.
bool ManualMainLoopRuntime::fireTimersUntil(std::chrono::nanoseconds target, const std::function<bool()>& settle) {
    std::unique_lock lock(mutex_);
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
        auto due = timers_.begin();
        now_ = std::max(now_, due->first.first);
        Work work = std::move(due->second);
        timers_.erase(due);
        lock.unlock();
        work();
        bool settled = settle();
        lock.lock();
        if (!settled) return false;
    }
    now_ = std::max(now_, target);
    return true;
}

bool ManualMainLoopRuntime::advance(std::chrono::nanoseconds duration, std::chrono::milliseconds timeout) {
    // Work that is already pending is settled before any timer fires.
    if (!runUntilIdle(timeout)) return false;
    return fireTimersUntil(uptime() + duration, [&] { return runUntilIdle(timeout); });
}

void ManualMainLoopRuntime::advanceWithoutWaiting(std::chrono::nanoseconds duration) {
    // Background work is not waited for here, only main-queue work.
    runPending();
    fireTimersUntil(uptime() + duration, [&] {
        runPending();
        return true;
    });
}

}  // namespace tavrin
