#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace tavrin {

// Where a view model's work runs. The model itself lives on the main loop and
// never blocks it: slow work (tmux, stores, scanners) runs in the background and
// posts its result back, and waits are timers of the runtime's clock.
//
// Two implementations: GlibMainLoopRuntime (the application's GLib main loop,
// a thread pool and the monotonic clock) and ManualMainLoopRuntime (tests drive
// the main loop themselves and move a fake clock). Model code reads best through
// the coroutine helpers of async_task.h, built on these four calls.
class MainLoopRuntime {
public:
    using Work = std::function<void()>;
    using TimerID = std::uint64_t;

    virtual ~MainLoopRuntime() = default;

    // Runs `work` on the main loop after what is already queued there (FIFO).
    // Callable from any thread.
    virtual void postToMain(Work work) = 0;

    // Runs `work` on a background thread. Work items run concurrently, never
    // queued behind each other: a long wait in one does not hold up another.
    // `work` must not throw (inBackground catches for it).
    virtual void runInBackground(Work work) = 0;

    // Runs `work` on the main loop once `delay` has passed on the runtime's
    // clock. Main loop only.
    virtual TimerID postAfter(std::chrono::nanoseconds delay, Work work) = 0;

    // Forgets a timer that has not fired; no effect afterwards. Main loop only.
    virtual void cancelTimer(TimerID timer) = 0;

    // The runtime's clock: time since an arbitrary fixed start (the system's
    // uptime for the GLib runtime), never going back.
    virtual std::chrono::nanoseconds uptime() const = 0;

    double uptimeSeconds() const { return std::chrono::duration<double>(uptime()).count(); }
};

}  // namespace tavrin
