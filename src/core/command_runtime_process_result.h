#pragma once

#include <string>

namespace tavrin {

// What one child process left behind. A non-zero status is data, not an error.
struct CommandRuntimeProcessResult {
    int status = 0;      // the exit code, or the signal number when a signal ended the child
    std::string output;  // standard output, decoded leniently as UTF-8
    std::string error;   // standard error, decoded leniently as UTF-8

    friend bool operator==(const CommandRuntimeProcessResult&, const CommandRuntimeProcessResult&) = default;
};

}  // namespace tavrin
