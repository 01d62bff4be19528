/*
 * Wraps the core runner for the application: it converts results and time-limit errors into the
 * application's types and counts the children started.
 */
#include "app/services/process_runner.h"

#include <atomic>

#include "app/services/process_time_limit_error.h"
#include "core/command_runtime_process_time_limit_error.h"

namespace tavrin {
namespace {

// Relaxed ordering is enough because the count is only read as a number and orders no other data.
std::atomic<std::uint64_t> launchedChildren{0};

}  // namespace

ProcessOutput ProcessRunner::run(const std::filesystem::path& executable, const std::vector<std::string>& arguments) {
    return run(executable, arguments, Options{});
}

ProcessOutput ProcessRunner::run(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                                 const Options& options) {
    // A child that could not be started is not counted; one the time limit
    // ended is.
    try {
        // Any other exception, such as a launch failure, passes through uncounted.
        auto result = CommandRuntimeProcessRunner::runWithOptions(executable, arguments, options);
        launchedChildren.fetch_add(1, std::memory_order_relaxed);
        return {result.status, std::move(result.output), std::move(result.error)};
    } catch (const CommandRuntimeProcessTimeLimitError& error) {
        launchedChildren.fetch_add(1, std::memory_order_relaxed);
        // Rethrown as the application's subtype, carrying the partial output in converted form.
        throw ProcessTimeLimitError(error);
    }
}

ProcessRunner::Environment ProcessRunner::sanitizedEnvironment(Environment environment) {
    return CommandRuntimeProcessRunner::sanitizedEnvironment(std::move(environment));
}

std::uint64_t ProcessRunner::launchedChildCount() { return launchedChildren.load(std::memory_order_relaxed); }

}  // namespace tavrin
