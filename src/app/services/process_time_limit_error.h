#pragma once

#include "app/models/process_output.h"
#include "core/command_runtime_process_time_limit_error.h"

namespace tavrin {

// The core runner's time-limit failure, with what the child had written until
// then in the application's form; its status is meaningless.
class ProcessTimeLimitError : public CommandRuntimeProcessTimeLimitError {
public:
    explicit ProcessTimeLimitError(const CommandRuntimeProcessTimeLimitError& error);

    const ProcessOutput& partialOutput() const { return partialOutput_; }

private:
    ProcessOutput partialOutput_;
};

}  // namespace tavrin
