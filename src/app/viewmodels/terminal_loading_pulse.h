#pragma once

namespace tavrin {

// The opacity of the switching overlay's tint: a pulse between 0.22 and 0.34
// with a period of 1.6 s, or a steady 0.28 when animations are off.
struct TerminalLoadingPulse {
    static constexpr double kSteadyOpacity = 0.28;
    static constexpr double kFrameInterval = 1.0 / 30.0;  // seconds between redraws

    // `secondsSinceReference`: the frame's time, seconds since 2001-01-01T00:00:00Z.
    static double opacity(double secondsSinceReference, bool reduceMotion);
};

}  // namespace tavrin
