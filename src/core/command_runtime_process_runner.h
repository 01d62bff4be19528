#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/command_runtime_process_result.h"

namespace tavrin {

// Runs one external program to its end, without a shell, and collects both of
// its output streams. Every child of the core's tmux runtime goes through here.
class CommandRuntimeProcessRunner {
public:
    using Environment = std::map<std::string, std::string>;

    // Blocks until the child has exited and both pipes reached end of file. The
    // child inherits standard input and the current folder, and gets the
    // sanitized form of this process's environment as it is at the call. Throws
    // ProcessLaunchError when the child cannot be started; nothing else.
    static CommandRuntimeProcessResult run(const std::filesystem::path& executable,
                                           const std::vector<std::string>& arguments);

    // TERM becomes "xterm-256color" when absent, empty or "dumb". When the first
    // present of LC_ALL, LC_CTYPE, LANG is empty, or none is present, LANG and
    // LC_CTYPE become "C.UTF-8"; LC_ALL is never touched.
    static Environment sanitizedEnvironment(Environment environment);

    // This process's environment as a map (first definition of a name wins).
    static Environment currentEnvironment();

    // How many children this process has started through `run` so far; lets
    // benchmarks and tests count the processes an operation costs.
    static std::uint64_t launchedChildCount();
};

}  // namespace tavrin
