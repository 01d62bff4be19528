#pragma once

#include <chrono>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/viewmodels/main_loop_runtime.h"

namespace tavrin {

// A fire-and-forget coroutine that runs on the main loop: it starts at once,
// in the caller, and resumes on the main loop after each co_await of the
// helpers below. Nothing waits for it and nothing cancels it from outside
// (pass a Cancellation for that). An exception that escapes it ends the
// program, so catch every failure inside and turn it into state.
//
//   AsyncTask Model::load(std::shared_ptr<Model> self) {
//       try {
//           auto list = co_await inBackground(*runtime_, [store] { return store->load(); });
//           ...  // back on the main loop: re-read model state, it may have changed
//       } catch (const std::exception& error) { ... }
//   }
//
// Pass everything by value (a coroutine outlives its caller's frame), and hold
// the owner through a shared_ptr parameter when the task must keep it alive.
struct AsyncTask {
    struct promise_type {
        AsyncTask get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};

namespace detail {

template <class Result>
struct BackgroundOutcome {
    std::optional<Result> value;
    std::exception_ptr error;
    void run(auto& work) { value.emplace(work()); }
    Result take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct BackgroundOutcome<void> {
    std::exception_ptr error;
    void run(auto& work) { work(); }
    void take() {
        if (error) std::rethrow_exception(error);
    }
};

}  // namespace detail

// co_await inBackground(runtime, work): runs `work` on a background thread and
// resumes on the main loop with its result, or rethrows what it threw there.
template <class Work>
auto inBackground(MainLoopRuntime& runtime, Work work) {
    using Result = std::invoke_result_t<Work&>;
    struct Awaiter {
        MainLoopRuntime& runtime;
        Work work;
        detail::BackgroundOutcome<Result> outcome;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            runtime.runInBackground([this, handle] {
                try {
                    outcome.run(work);
                } catch (...) {
                    outcome.error = std::current_exception();
                }
                runtime.postToMain([handle] { handle.resume(); });
            });
        }
        Result await_resume() { return outcome.take(); }
    };
    return Awaiter{runtime, std::move(work), {}};
}

// A flag that ends a coroutine's sleeps: once cancelled, a pending sleepFor
// resumes at once (returning false) and later ones do not sleep at all.
// Copies share the flag. Main loop only.
class Cancellation {
public:
    Cancellation() : state_(std::make_shared<State>()) {}

    void cancel() {
        if (state_->cancelled) return;
        state_->cancelled = true;
        if (auto interrupt = std::exchange(state_->interruptSleep, nullptr)) interrupt();
    }
    bool isCancelled() const { return state_->cancelled; }

private:
    struct State {
        bool cancelled = false;
        std::function<void()> interruptSleep;
    };
    std::shared_ptr<State> state_;

    friend struct SleepAwaiter;
};

// co_await sleepFor(runtime, delay[, cancellation]): resumes on the main loop
// once `delay` has passed on the runtime's clock. True when the sleep ran its
// course, false when the cancellation ended it (or had already been set).
struct SleepAwaiter {
    MainLoopRuntime& runtime;
    std::chrono::nanoseconds delay;
    std::optional<Cancellation> cancellation;
    bool completed = false;

    bool await_ready() const noexcept { return cancellation && cancellation->isCancelled(); }
    void await_suspend(std::coroutine_handle<> handle) {
        auto timer = runtime.postAfter(delay, [this, handle] {
            completed = true;
            if (cancellation) cancellation->state_->interruptSleep = nullptr;
            handle.resume();
        });
        if (cancellation) {
            cancellation->state_->interruptSleep = [this, handle, timer] {
                runtime.cancelTimer(timer);
                runtime.postToMain([handle] { handle.resume(); });
            };
        }
    }
    bool await_resume() const noexcept { return completed; }
};

inline SleepAwaiter sleepFor(MainLoopRuntime& runtime, std::chrono::nanoseconds delay,
                             std::optional<Cancellation> cancellation = std::nullopt) {
    return SleepAwaiter{runtime, delay, std::move(cancellation)};
}

// co_await onMainLoop(runtime): lets what is queued on the main loop run first.
inline auto onMainLoop(MainLoopRuntime& runtime) {
    struct Awaiter {
        MainLoopRuntime& runtime;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { runtime.postToMain([handle] { handle.resume(); }); }
        void await_resume() const noexcept {}
    };
    return Awaiter{runtime};
}

}  // namespace tavrin
