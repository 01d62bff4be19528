#pragma once

#include <chrono>
#include <filesystem>
#include <sys/types.h>

namespace tavrin::testing {

// True while the process exists and is not a zombie.
bool processIsAlive(pid_t pid);

// Polls until the process is gone (or a zombie), up to `limit`.
bool waitUntilProcessEnds(pid_t pid, std::chrono::milliseconds limit);

// The pid a test's script wrote into `file`, waiting up to `limit` for it; -1
// when none came.
pid_t waitForPidFile(const std::filesystem::path& file, std::chrono::milliseconds limit);

}  // namespace tavrin::testing
