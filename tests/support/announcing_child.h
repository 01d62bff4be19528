#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tavrin::testing {

// A helper daemon a test starts (a bus, a display server) that announces
// itself with one line on a descriptor: the line, and the pid to end it by.
struct AnnouncingChild {
    pid_t pid = -1;
    std::string line;  // without its line feed
};

// Starts `program` with `arguments` (argv[1...]) and the test's environment,
// its descriptor `announceDescriptor` a pipe from which the first line is
// read (bounded by `timeout`). The child dies with the test process. Throws
// std::runtime_error, after ending the child, when no line came.
AnnouncingChild startAnnouncingChild(const std::string& program, const std::vector<std::string>& arguments,
                                     int announceDescriptor,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

// SIGTERM, then SIGKILL after 5 s, and reaps it. Nothing for pid <= 0.
void endChild(pid_t pid);

}  // namespace tavrin::testing
