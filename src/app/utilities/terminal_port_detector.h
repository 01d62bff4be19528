#pragma once

#include <string_view>
#include <vector>

#include "core/detected_endpoint.h"

namespace tavrin {

// Finds the local endpoints a command announces in its terminal output: a
// local URL, or a phrase such as "listening on port 3000". A pure function of
// the text; it reads nothing and keeps no state.
//
// The work is linear in the text: the two patterns that would backtrack
// quadratically on long lines (a URL scheme tried at every word of a long
// dotted run, a phrase keyword scanning its whole line for "port") are driven
// here so that each run and each line is scanned once, with the same matches
// the plain patterns give.
class TerminalPortDetector {
public:
    // At most one endpoint per port, ascending by port; empty when nothing is
    // announced. The text is UTF-8; ill-formed bytes read as U+FFFD.
    static std::vector<DetectedEndpoint> endpoints(std::string_view text);
};

}  // namespace tavrin
