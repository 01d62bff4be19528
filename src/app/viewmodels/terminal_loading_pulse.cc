/*
 * Gives the overlay tint's opacity per frame: a sine pulse, or a steady value when motion is
 * reduced.
 */
#include "app/viewmodels/terminal_loading_pulse.h"

#include <cmath>
#include <numbers>

namespace tavrin {

double TerminalLoadingPulse::opacity(double secondsSinceReference, bool reduceMotion) {
    if (reduceMotion) return kSteadyOpacity;
    // Example: at 0.4 s the sine is 1, giving 0.34.
    return 0.22 + 0.12 * (std::sin(secondsSinceReference * std::numbers::pi * 1.25) + 1) / 2;
}

}  // namespace tavrin
