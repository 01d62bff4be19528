#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/command_runtime_process_result.h"

namespace tavrin {

// Runs one external program to its end, without a shell, and collects both of
// its output streams. Every child of the core's tmux runtime and of the
// application goes through here.
class CommandRuntimeProcessRunner {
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
        // then throws CommandRuntimeProcessTimeLimitError. The child leads a
        // group of its own.
        std::optional<std::chrono::milliseconds> timeLimit;
        std::chrono::milliseconds terminationGrace{2000};
    };

    // Blocks until the child has exited and both pipes reached end of file. The
    // child inherits standard input and the current folder, and gets the
    // sanitized form of this process's environment as it is at the call. Throws
    // ProcessLaunchError when the child cannot be started; nothing else.
    static CommandRuntimeProcessResult run(const std::filesystem::path& executable,
                                           const std::vector<std::string>& arguments);

    // The same, shaped by `options`. Throws ProcessLaunchError, or
    // CommandRuntimeProcessTimeLimitError when the time limit ended the child.
    // Named apart from `run` so that `&run` stays one launcher to pass around.
    static CommandRuntimeProcessResult runWithOptions(const std::filesystem::path& executable,
                                                      const std::vector<std::string>& arguments,
                                                      const Options& options);

    // TERM becomes "xterm-256color" when absent, empty or "dumb". When the first
    // present of LC_ALL, LC_CTYPE, LANG is empty, or none is present, LANG and
    // LC_CTYPE become "C.UTF-8"; LC_ALL is never touched.
    static Environment sanitizedEnvironment(Environment environment);

    // This process's environment as a map (first definition of a name wins).
    static Environment currentEnvironment();

    // How many children this process has started through `run` or
    // `runWithOptions` so far; lets benchmarks and tests count the processes an
    // operation costs.
    static std::uint64_t launchedChildCount();
};

}  // namespace tavrin
