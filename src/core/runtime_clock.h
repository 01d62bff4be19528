#pragma once

#include <chrono>
#include <memory>
#include <mutex>

namespace tavrin {

// The sleeps of the tmux waits. A fake clock lets tests skip them, and one that
// throws from `sleep` stands for a cancelled wait.
class RuntimeClock {
public:
    virtual ~RuntimeClock() = default;
    virtual void sleep(std::chrono::nanoseconds duration) = 0;

    // Sleeps on the monotonic clock.
    static std::shared_ptr<RuntimeClock> monotonic();

    // Sleeps with `lock` released, so other calls of its owner run meanwhile;
    // the lock is held again when this returns or throws.
    void sleepUnlocked(std::unique_lock<std::mutex>& lock, std::chrono::nanoseconds duration);
};

}  // namespace tavrin
