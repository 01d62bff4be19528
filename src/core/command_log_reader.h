#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/json_writer.h"

namespace tavrin {

// Reads a command's log back: the recent tail, or what was appended since an
// earlier read, never more than a caller's cap of bytes from the file.
class CommandLogReader {
public:
    struct Snapshot {
        std::string text;
        std::uint64_t cursor = 0;  // the log size this read measured; where the next read starts
        bool truncated = false;    // bytes after `startingAt` were skipped

        Json toJson() const;
        static Snapshot fromJson(const Json& json);  // throws JsonDecodingError

        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

    CommandLogReader() = delete;

    // Never fails: a missing or unreadable log gives text "", cursor 0.
    static Snapshot read(const std::filesystem::path& file, std::uint64_t startingAt, std::uint64_t maximumBytes);

    // The log's size from its attributes, without opening it; 0 when unknown.
    static std::uint64_t currentCursor(const std::filesystem::path& file);
};

}  // namespace tavrin
