#pragma once

#include <string>

namespace tavrin {

// What one child process of the application left behind. A non-zero status is
// data, not a failure.
struct ProcessOutput {
    int terminationStatus = 0;  // the exit code, or the signal number when a signal ended the child
    std::string standardOutput;  // decoded leniently as UTF-8, untrimmed
    std::string standardError;   // decoded leniently as UTF-8, untrimmed

    friend bool operator==(const ProcessOutput&, const ProcessOutput&) = default;
};

}  // namespace tavrin
