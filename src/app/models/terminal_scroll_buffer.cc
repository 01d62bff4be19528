/*
 * Holds the wheel lines of one command until they are taken: append decides whether the pending
 * lines survive before adding to them, and takePendingSteps hands them out once, both judging
 * freshness by the last append's time.
 */
#include "app/models/terminal_scroll_buffer.h"

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

std::int64_t microseconds(double seconds) { return std::llround(seconds * 1e6); }

std::int64_t clampSteps(std::int64_t steps) {
    return std::clamp(steps, -TerminalScrollBuffer::kMaximumSteps, TerminalScrollBuffer::kMaximumSteps);
}

}  // namespace

bool TerminalScrollBuffer::isFresh(double time) const {
    // Example: updatedAt 1.0 and time 1.08 give 1080000 - 1000000 = 80000, which is still fresh.
    return microseconds(time) - microseconds(updatedAt) <= kFreshMicroseconds;
}

void TerminalScrollBuffer::append(std::int64_t newSteps, const Uuid& command, double time) {
    bool opposite = (newSteps > 0 && steps < 0) || (newSteps < 0 && steps > 0);
    if (commandID != command || newSteps == 0 || !isFresh(time) || opposite) steps = 0;
    commandID = command;
    updatedAt = time;
    // Both the new lines and the sum are clamped, so 100 pending plus 50 gives 120, and no single
    // huge event can push the sum past the limit.
    steps = clampSteps(steps + clampSteps(newSteps));
}

std::optional<std::pair<Uuid, std::int64_t>> TerminalScrollBuffer::takePendingSteps(double time) {
    std::optional<std::pair<Uuid, std::int64_t>> pending;
    if (commandID && steps != 0 && isFresh(time)) pending.emplace(*commandID, steps);
    steps = 0;
    return pending;
}

}  // namespace tavrin
