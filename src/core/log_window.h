#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavrin {

// How far a window read goes: up to the size measured when the read began (so
// the returned size and text agree), or on to the end of the file as it is
// while reading (bytes appended meanwhile are included).
enum class LogWindowExtent { measuredSize, endOfFile };

struct LogWindow {
    std::string text;        // decoded, cut and marked
    std::uint64_t size = 0;  // the file size measured before reading
    bool truncated = false;  // bytes between the start offset and the window were skipped
};

// The line put in front of a window that had to skip output.
inline constexpr std::string_view kLogOmissionMarker = "\xE2\x80\xA6 earlier output omitted \xE2\x80\xA6\n";

// Reads at most `maximumBytes` (measured extent) of the log from `startingAt`,
// keeping the last bytes when there are more. A skipped window is cut after its
// first lone line feed and marked. Never fails: an unopenable file is empty.
LogWindow readLogWindow(const std::filesystem::path& file, std::uint64_t startingAt, std::uint64_t maximumBytes,
                        LogWindowExtent extent);

// Drops everything up to and including the first line feed that is not part of
// a CR LF pair and puts the marker in front; text without one is returned as is.
std::string cutAtFirstLineStart(std::string text);

}  // namespace tavrin
