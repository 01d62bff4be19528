/*
 * Wraps a failed launch's error number in the generic category, with a message naming the program
 * and the path kept for callers.
 */
#include "core/process_launch_error.h"

namespace tavrin {

ProcessLaunchError::ProcessLaunchError(const std::filesystem::path& executable, int error)
    : std::system_error(error, std::generic_category(), "The program " + executable.string() + " could not be started"),
      executable_(executable) {}

}  // namespace tavrin
