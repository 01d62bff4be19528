#include "app/services/process_runner.h"

#include <atomic>

#include "core/command_runtime_process_runner.h"

namespace tavrin {
namespace {

std::atomic<std::uint64_t> launchedChildren{0};

}  // namespace

ProcessOutput ProcessRunner::run(const std::filesystem::path& executable, const std::vector<std::string>& arguments) {
    auto result = CommandRuntimeProcessRunner::run(executable, arguments);
    launchedChildren.fetch_add(1, std::memory_order_relaxed);
    return {result.status, std::move(result.output), std::move(result.error)};
}

ProcessRunner::Environment ProcessRunner::sanitizedEnvironment(Environment environment) {
    return CommandRuntimeProcessRunner::sanitizedEnvironment(std::move(environment));
}

std::uint64_t ProcessRunner::launchedChildCount() { return launchedChildren.load(std::memory_order_relaxed); }

}  // namespace tavrin
