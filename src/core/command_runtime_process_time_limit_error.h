#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "core/command_runtime_process_result.h"

namespace tavrin {

// A child that the runner ended because it outlived its time limit. Carries
// what the child had written until then; its status is meaningless.
class CommandRuntimeProcessTimeLimitError : public std::runtime_error {
public:
    CommandRuntimeProcessTimeLimitError(std::filesystem::path executable, std::chrono::milliseconds limit,
                                        CommandRuntimeProcessResult partialResult);

    const std::filesystem::path& executable() const { return executable_; }
    std::chrono::milliseconds limit() const { return limit_; }
    const CommandRuntimeProcessResult& partialResult() const { return partialResult_; }

private:
    std::filesystem::path executable_;
    std::chrono::milliseconds limit_;
    CommandRuntimeProcessResult partialResult_;
};

}  // namespace tavrin
