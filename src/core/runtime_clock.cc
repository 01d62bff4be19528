/*
 * Supplies the shared real clock, which blocks the calling thread, and the helper that sleeps with
 * a caller's mutex released.
 */
#include "core/runtime_clock.h"

#include <thread>

namespace tavrin {
namespace {

class MonotonicClock final : public RuntimeClock {
public:
    void sleep(std::chrono::nanoseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

std::shared_ptr<RuntimeClock> RuntimeClock::monotonic() {
    static auto clock = std::make_shared<MonotonicClock>();
    return clock;
}

void RuntimeClock::sleepUnlocked(std::unique_lock<std::mutex>& lock, std::chrono::nanoseconds duration) {
    lock.unlock();
    try {
        sleep(duration);
    } catch (...) {
        // Relocked before rethrowing, so the caller's unique_lock still owns the mutex and unlocks
        // it correctly.
        lock.lock();
        throw;
    }
    lock.lock();
}

}  // namespace tavrin
