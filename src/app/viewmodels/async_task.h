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
//           auto loading = inBackground(*runtime_, [store = store_] { return store->load(); });
//           auto list = co_await loading;
//           ...  // back on the main loop: re-read model state, it may have changed
//       } catch (const std::exception& error) { ... }
//   }
//
// Rules that keep coroutines sound here:
//  - GCC 12 miscompiles some co_await forms (it destroys temporaries of the
//    expression twice, or resumes a dead frame). Use co_await only as a
//    statement of its own or as the whole right-hand side of a declaration
//    or assignment (`auto v = co_await x;`), never inside a condition, a
//    larger expression or a co_return. Name the awaiter first, as above,
//    whenever making it creates a temporary with a destructor (a lambda
//    capturing a string, a shared_ptr or a list; a Task; an argument passed
//    by value). `co_await sleepFor(...)` may stay inline.
//  - Pass parameters by value (a coroutine outlives its caller's frame), and
//    hold the owner through a shared_ptr parameter when the task must keep
//    it alive.
struct AsyncTask {
    struct promise_type {
        AsyncTask get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
};

// A coroutine with a result that another coroutine awaits: it starts when
// awaited and hands its result (or rethrows its exception) to the awaiter.
// Await each Task once. Use it for a model's steps that other tasks await in
// order (a refresh awaited by a run); start top-level work as an AsyncTask.
template <class Result = void>
class Task;

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> handle) noexcept {
            auto next = handle.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class Result>
struct TaskPromise : TaskPromiseBase {
    std::optional<Result> value;
    Task<Result> get_return_object() noexcept;
    template <class Value>
    void return_value(Value&& result) {
        value.emplace(std::forward<Value>(result));
    }
    Result take() {
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() const noexcept {}
    void take() const {
        if (error) std::rethrow_exception(error);
    }
};

}  // namespace detail

template <class Result>
class Task {
public:
    using promise_type = detail::TaskPromise<Result>;
    using Handle = std::coroutine_handle<promise_type>;

    explicit Task(Handle handle) noexcept : handle_(handle) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Task() {
        // Cleared after use: GCC 12 may destroy a co_await operand twice.
        if (handle_) std::exchange(handle_, {}).destroy();
    }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
        return handle_;
    }
    Result await_resume() { return handle_.promise().take(); }

private:
    Handle handle_;
};

namespace detail {

template <class Result>
Task<Result> TaskPromise<Result>::get_return_object() noexcept {
    return Task<Result>(std::coroutine_handle<TaskPromise<Result>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

}  // namespace detail

// Starts `task` on its own; `done` (optional) receives its result on the main
// loop. Failures escape into the AsyncTask (ending the program), so hand over
// only tasks that turn their failures into state.
template <class Result, class Done>
AsyncTask startDetached(Task<Result> task, Done done) {
    if constexpr (std::is_void_v<Result>) {
        co_await task;
        done();
    } else {
        auto result = co_await task;
        done(std::move(result));
    }
}

inline AsyncTask startDetached(Task<void> task) { co_await task; }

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
//
// The awaiters here keep their state on the heap and free it in
// await_resume, so that they are trivially destructible: GCC 12 may destroy
// the operand of a co_await twice. For the same reason an awaiter must be
// awaited once it is made.
template <class Work>
auto inBackground(MainLoopRuntime& runtime, Work work) {
    using Result = std::invoke_result_t<Work&>;
    struct State {
        MainLoopRuntime& runtime;
        Work work;
        detail::BackgroundOutcome<Result> outcome;
    };
    struct Awaiter {
        State* state;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            State* shared = state;
            shared->runtime.runInBackground([shared, handle] {
                try {
                    shared->outcome.run(shared->work);
                } catch (...) {
                    shared->outcome.error = std::current_exception();
                }
                shared->runtime.postToMain([handle] { handle.resume(); });
            });
        }
        Result await_resume() {
            std::unique_ptr<State> owned(state);
            return owned->outcome.take();
        }
    };
    static_assert(std::is_trivially_destructible_v<Awaiter>);
    return Awaiter{new State{runtime, std::move(work), {}}};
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

    friend class SleepAwaiter;
};

// co_await sleepFor(runtime, delay[, cancellation]): resumes on the main loop
// once `delay` has passed on the runtime's clock. True when the sleep ran its
// course, false when the cancellation ended it (or had already been set).
class SleepAwaiter {
public:
    SleepAwaiter(MainLoopRuntime& runtime, std::chrono::nanoseconds delay, const Cancellation* cancellation)
        : state_(new State{runtime, delay, cancellation ? std::optional<Cancellation>(*cancellation) : std::nullopt,
                           false}) {}

    bool await_ready() const noexcept { return state_->cancellation && state_->cancellation->isCancelled(); }
    void await_suspend(std::coroutine_handle<> handle) {
        State* state = state_;
        auto timer = state->runtime.postAfter(state->delay, [state, handle] {
            state->completed = true;
            if (state->cancellation) state->cancellation->state_->interruptSleep = nullptr;
            handle.resume();
        });
        if (state->cancellation) {
            state->cancellation->state_->interruptSleep = [state, handle, timer] {
                state->runtime.cancelTimer(timer);
                state->runtime.postToMain([handle] { handle.resume(); });
            };
        }
    }
    bool await_resume() noexcept {
        std::unique_ptr<State> owned(state_);
        return owned->completed;
    }

private:
    struct State {
        MainLoopRuntime& runtime;
        std::chrono::nanoseconds delay;
        std::optional<Cancellation> cancellation;
        bool completed;
    };
    State* state_;
};

inline SleepAwaiter sleepFor(MainLoopRuntime& runtime, std::chrono::nanoseconds delay) {
    return SleepAwaiter(runtime, delay, nullptr);
}

inline SleepAwaiter sleepFor(MainLoopRuntime& runtime, std::chrono::nanoseconds delay,
                             const Cancellation& cancellation) {
    return SleepAwaiter(runtime, delay, &cancellation);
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
