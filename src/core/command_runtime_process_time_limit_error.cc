/*
 * Builds the message of a time-limit error, such as "tmux did not finish within 5000 ms", and
 * keeps the program, the limit and the partial output for callers.
 */
#include "core/command_runtime_process_time_limit_error.h"

#include <string>

namespace tavrin {

// The message is built from `executable` before the member initializers move it away.
CommandRuntimeProcessTimeLimitError::CommandRuntimeProcessTimeLimitError(std::filesystem::path executable,
                                                                         std::chrono::milliseconds limit,
                                                                         CommandRuntimeProcessResult partialResult)
    : std::runtime_error(executable.string() + " did not finish within " + std::to_string(limit.count()) + " ms"),
      executable_(std::move(executable)),
      limit_(limit),
      partialResult_(std::move(partialResult)) {}

}  // namespace tavrin
