#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/models/process_output.h"

namespace tavrin {

// Runs an external program of the application (tmux, ps, lsof, git) to its end,
// without a shell. The plain run is the core runner's and the environment rule
// is shared, so both programs treat children alike; the run with options adds
// what only the application needs (git's remotes may hang).
class ProcessRunner {
public:
    using Environment = std::map<std::string, std::string>;

    struct Options {
        // Standard input from /dev/null instead of this process's, so a child
        // that asks a question gets end of file rather than the user's terminal.
        bool standardInputFromNull = false;
        // Set over the sanitized environment (they win over what it holds).
        Environment extraEnvironment;
        // When it runs out, the child's whole process group gets SIGTERM, then
        // SIGKILL `terminationGrace` later, and its pipes are no longer read
        // (a grandchild outside the group may hold them open for ever); the run
        // then throws ProcessTimeLimitError. The child leads a group of its own.
        std::optional<std::chrono::milliseconds> timeLimit;
        std::chrono::milliseconds terminationGrace{2000};
    };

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
