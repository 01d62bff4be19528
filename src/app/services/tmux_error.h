#pragma once

#include <string>

#include "core/command_runtime_error.h"

namespace tavrin {

// The failures of the application's tmux client: the same cases and texts
// as the core runtime's error, which it extends, so the texts live in one place
// and a failure raised by the shared protocol code converts without loss.
class TmuxError : public CommandRuntimeError {
public:
    explicit TmuxError(const CommandRuntimeError& error) : CommandRuntimeError(error) {}

    static TmuxError invalidWorkingDirectory(const std::string& path);
    static TmuxError commandFailed(const std::string& detail);
    static TmuxError signalFailed(const std::string& detail);
    static TmuxError executableMissing();
};

}  // namespace tavrin
