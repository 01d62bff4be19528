#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tavrin {

// The application's reader of a command's log, used to look for announced
// ports in a run's output. Reads the same window as CommandLogReader but goes
// on to the end of the file, so output written during the read is included.
class LogTailReader {
public:
    LogTailReader() = delete;

    // Never fails: a missing or unreadable log gives "".
    static std::string read(const std::filesystem::path& file, std::uint64_t startingAt, std::uint64_t maximumBytes);
};

}  // namespace tavrin
