#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/models/process_output.h"
#include "core/command_runtime_process_runner.h"

namespace tavrin {

// Runs an external program of the application (tmux, ps, lsof, git) to its end,
// without a shell, through the core runner, so both programs treat children
// alike; the options serve what only the application needs (git's remotes may
// hang).
class ProcessRunner {
public:
    using Environment = CommandRuntimeProcessRunner::Environment;
    using Options = CommandRuntimeProcessRunner::Options;

    // Blocks until the child has exited and both output streams ended; no
    // time-out. The child inherits standard input and the current folder and
    // gets the sanitized environment. Throws ProcessLaunchError only.
    static ProcessOutput run(const std::filesystem::path& executable, const std::vector<std::string>& arguments);

    // The same, shaped by `options`. Throws ProcessLaunchError, or
    // ProcessTimeLimitError when the time limit ended the child.
    static ProcessOutput run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                             const Options& options);

    // TERM "xterm-256color" when absent, empty or "dumb"; LANG and LC_CTYPE
    // "C.UTF-8" when the first present of LC_ALL, LC_CTYPE, LANG is empty or
    // none is present.
    static Environment sanitizedEnvironment(Environment environment);

    // How many children `run` has started in this process so far: lets tests and
    // benchmarks count what an operation costs.
    static std::uint64_t launchedChildCount();
};

}  // namespace tavrin
