#pragma once

#include <cstdint>

namespace tavrin {

// Turns scroll deltas over the terminal into whole lines for tmux copy mode,
// keeping the fraction of a line not yet handed on. Positive lines scroll
// toward earlier output (a wheel turned up, dy < 0).
class TerminalScrollRouter {
public:
    // Wheel deltas come in lines; surface (touchpad) deltas in pixels, 16 of
    // which make a line.
    enum class Unit { wheel, surface };
    static constexpr double kSurfaceLinesPerPixel = 0.0625;

    // The whole lines `dy` completes, 0 when none. A change of direction drops
    // the pending fraction first.
    std::int64_t scroll(double dy, Unit unit);
    void reset() { accumulator_ = 0; }
    double accumulator() const { return accumulator_; }

private:
    double accumulator_ = 0;
};

}  // namespace tavrin
