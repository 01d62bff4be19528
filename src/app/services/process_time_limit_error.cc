#include "app/services/process_time_limit_error.h"

namespace tavrin {

// Copies the core error and converts its partial result into a ProcessOutput, field by field.
ProcessTimeLimitError::ProcessTimeLimitError(const CommandRuntimeProcessTimeLimitError& error)
    : CommandRuntimeProcessTimeLimitError(error),
      partialOutput_{error.partialResult().status, error.partialResult().output, error.partialResult().error} {}

}  // namespace tavrin
