/*
 * Polls /proc to tell whether a process is still running, and waits for a pid file to hold a pid.
 */
#include "support/process_probe.h"

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace tavrin::testing {

bool processIsAlive(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may itself hold spaces or ")", so the state letter is read two
    // places after the last ")". For example, in "12 (a) b) S 1" the state is "S".
    auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size()) return false;
    // A zombie counts as ended. A missing /proc entry reads as an empty string and also gives
    // false.
    return stat[close + 2] != 'Z';
}

bool waitUntilProcessEnds(pid_t pid, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (processIsAlive(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

pid_t waitForPidFile(const std::filesystem::path& file, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::ifstream in(file);
        long pid = 0;
        // A file that is missing, empty or not yet holding a positive number is retried every 20
        // ms until the limit passes; the result is then -1.
        if (in >> pid && pid > 0) return static_cast<pid_t>(pid);
        if (std::chrono::steady_clock::now() >= deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace tavrin::testing
