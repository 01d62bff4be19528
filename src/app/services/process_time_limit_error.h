#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "app/models/process_output.h"

namespace tavrin {

// A child that the runner ended because it outlived its time limit. Carries
// what the child had written until then; its status is meaningless.
class ProcessTimeLimitError : public std::runtime_error {
public:
    ProcessTimeLimitError(std::filesystem::path executable, std::chrono::milliseconds limit, ProcessOutput partialOutput);

    const std::filesystem::path& executable() const { return executable_; }
    std::chrono::milliseconds limit() const { return limit_; }
    const ProcessOutput& partialOutput() const { return partialOutput_; }

private:
    std::filesystem::path executable_;
    std::chrono::milliseconds limit_;
    ProcessOutput partialOutput_;
};

}  // namespace tavrin
