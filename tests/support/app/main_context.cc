/*
 * Drains every pending event of the default main context, then checks the condition, sleeping 2 ms
 * between rounds.
 */
#include "support/app/main_context.h"

#include <thread>

#include <glib.h>

namespace tavrin::testing {

bool runDefaultContextUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (condition()) return true;
        // The deadline is checked after the condition, so a condition met in the last round still
        // returns true.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace tavrin::testing
