/*
 * Wraps readLogWindow for command logs and converts its snapshot to and from JSON. The cursor one
 * read returns is the startingAt for the next, so successive reads fetch only what was appended.
 */
#include "core/command_log_reader.h"

#include <sys/stat.h>

#include "core/json_decoding.h"
#include "core/log_window.h"

namespace tavrin {

Json CommandLogReader::Snapshot::toJson() const {
    return Json{{"text", text}, {"cursor", cursor}, {"truncated", truncated}};
}

CommandLogReader::Snapshot CommandLogReader::Snapshot::fromJson(const Json& json) {
    requireObject(json, "a log snapshot");
    std::string text = requireString(json, "text");
    requireMember(json, "cursor");
    // requireMember makes an absent cursor a decoding error before optionalUInt64's result is
    // dereferenced.
    std::uint64_t cursor = *optionalUInt64(json, "cursor");
    return Snapshot{std::move(text), cursor, requireBool(json, "truncated")};
}

CommandLogReader::Snapshot CommandLogReader::read(const std::filesystem::path& file, std::uint64_t startingAt,
                                                  std::uint64_t maximumBytes) {
    // measuredSize makes window.size the file size this read measured, which becomes the next
    // cursor.
    LogWindow window = readLogWindow(file, startingAt, maximumBytes, LogWindowExtent::measuredSize);
    return Snapshot{std::move(window.text), window.size, window.truncated};
}

std::uint64_t CommandLogReader::currentCursor(const std::filesystem::path& file) {
    struct stat attributes {};
    // A failed stat and a negative size both give 0.
    if (::stat(file.c_str(), &attributes) != 0 || attributes.st_size < 0) return 0;
    return static_cast<std::uint64_t>(attributes.st_size);
}

}  // namespace tavrin
