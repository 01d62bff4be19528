#pragma once

#include <chrono>
#include <memory>

namespace tavrin {

// The sleeps of the tmux waits. A fake clock lets tests skip them, and one that
// throws from `sleep` stands for a cancelled wait.
class RuntimeClock {
public:
    virtual ~RuntimeClock() = default;
    virtual void sleep(std::chrono::nanoseconds duration) = 0;

    // Sleeps on the monotonic clock.
    static std::shared_ptr<RuntimeClock> monotonic();
};

}  // namespace tavrin
