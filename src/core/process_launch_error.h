#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace tavrin {

// A child process that could not be started at all (missing or non-executable
// program, no resources). Carries the system's error number.
class ProcessLaunchError : public std::system_error {
public:
    ProcessLaunchError(const std::filesystem::path& executable, int error);

    const std::filesystem::path& executable() const { return executable_; }

private:
    std::filesystem::path executable_;
};

}  // namespace tavrin
