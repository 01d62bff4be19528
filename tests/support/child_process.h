#pragma once

#include <chrono>
#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tavrin::testing {

struct ChildOptions {
    int standardOutput = -1;        // a descriptor for the child's standard output, else inherited
    int inheritedDescriptor = -1;   // a descriptor the child keeps open across exec
    int deathSignal = SIGTERM;      // sent to the child when the test process dies
};

// Starts `arguments[0]` (an absolute path) with this process's environment. The
// child does only async-signal-safe work before exec, so the test may have
// threads. Throws std::runtime_error when it cannot fork.
pid_t startChild(const std::vector<std::string>& arguments, const ChildOptions& options = {});

// Reaps the child once it has exited; false when it still runs at the deadline.
bool waitForExit(pid_t pid, std::chrono::milliseconds timeout);

// SIGTERM, then SIGKILL when it has not ended within five seconds; reaped.
void endChild(pid_t pid);

}  // namespace tavrin::testing
