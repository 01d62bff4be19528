#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "core/uuid.h"

namespace tavrin {

// Scroll-wheel lines waiting to be sent to a command's tmux pane, so a burst
// of wheel events becomes one scroll call. Holds one command's lines only,
// never more than 120 either way, and drops lines that are stale (more than
// 0.08 s old) or that point the other way. Times are seconds of system uptime,
// passed in by the caller; they are compared in whole microseconds, so exactly
// 0.08 s counts as fresh whatever the doubles' rounding.
struct TerminalScrollBuffer {
    static constexpr std::int64_t kMaximumSteps = 120;
    static constexpr std::int64_t kFreshMicroseconds = 80'000;

    std::optional<Uuid> commandID;
    std::int64_t steps = 0;  // positive towards earlier output
    double updatedAt = 0;

    // Adds lines for a command. The pending lines are dropped first when they
    // belong to another command (or none), when `newSteps` is 0, when they are
    // stale, or when `newSteps` points the other way. Appending 0 is how a
    // command's pending lines are discarded.
    void append(std::int64_t newSteps, const Uuid& command, double time);

    // The pending lines, unless there are none or they are stale at `time`;
    // the lines are emptied either way (command and time stay).
    std::optional<std::pair<Uuid, std::int64_t>> takePendingSteps(double time);

    friend bool operator==(const TerminalScrollBuffer&, const TerminalScrollBuffer&) = default;

private:
    bool isFresh(double time) const;
};

}  // namespace tavrin
