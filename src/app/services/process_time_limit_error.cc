#include "app/services/process_time_limit_error.h"

#include <string>

namespace tavrin {

ProcessTimeLimitError::ProcessTimeLimitError(std::filesystem::path executable, std::chrono::milliseconds limit,
                                             ProcessOutput partialOutput)
    : std::runtime_error(executable.string() + " did not finish within " + std::to_string(limit.count()) + " ms"),
      executable_(std::move(executable)),
      limit_(limit),
      partialOutput_(std::move(partialOutput)) {}

}  // namespace tavrin
