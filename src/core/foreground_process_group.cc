/*
 * Finds the foreground process group of a process's terminal by parsing /proc/<pid>/stat, and runs
 * ps through the server's launcher when that fails. Both paths parse with parseDecimalInt32;
 * failures become absent or -1.
 */
#include "core/foreground_process_group.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/decimal_integer.h"
#include "core/text.h"

namespace tavrin {

std::optional<std::int32_t> parseTerminalProcessGroup(std::string_view stat) {
    // The last ')' is used because the command name itself may contain ')'.
    auto close = stat.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = stat.substr(close + 1);
    // After the name: state, ppid, pgrp, session, tty_nr, tpgid.
    for (int field = 1;; ++field) {
        auto start = rest.find_first_not_of(" \n");
        if (start == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(start);
        auto end = rest.find_first_of(" \n");
        std::string_view word = rest.substr(0, end);
        // For "42 (a b) S 1 42 42 34816 7", the sixth field is "7". A tpgid of "-1" parses as the
        // value -1.
        if (field == 6) return parseDecimalInt32(word);
        // Fewer than six fields gives absent.
        if (end == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(end);
    }
}

std::optional<std::int32_t> foregroundProcessGroupFromProc(std::int32_t processID) {
    // A non-positive id is rejected before a path is built from it.
    if (processID <= 0) return std::nullopt;
    std::string path = "/proc/" + std::to_string(processID) + "/stat";
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    char buffer[1024];
    std::string text;
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // A read interrupted by a signal is retried; end of file or another error stops, and
        // whatever text was read is parsed.
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    ::close(fd);
    return parseTerminalProcessGroup(text);
}

std::int32_t foregroundProcessGroupViaPS(std::int32_t processID, const TmuxServer& server) {
    CommandRuntimeProcessResult result;
    try {
        result = server.launch("/bin/ps", {"-o", "tpgid=", "-p", std::to_string(processID)});
    } catch (const std::exception&) {
        return -1;
    }
    if (result.status != 0) return -1;
    return parseDecimalInt32(trimmed(result.output)).value_or(-1);
}

std::int32_t foregroundProcessGroup(std::int32_t processID, const TmuxServer& server) {
    if (auto group = foregroundProcessGroupFromProc(processID)) return *group;
    return foregroundProcessGroupViaPS(processID, server);
}

std::int32_t processGroup(std::int32_t processID) {
    pid_t group = ::getpgid(processID);
    return group < 0 ? -1 : static_cast<std::int32_t>(group);
}

}  // namespace tavrin
