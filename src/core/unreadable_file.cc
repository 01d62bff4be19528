/*
 * Reads stored files and keeps copies of bytes that no longer decode. readFileIfPresent treats
 * only a missing file as absence, and preserveUnreadableFile writes the copy beside the file under
 * a UTC time stamp with milliseconds.
 */
#include "core/unreadable_file.h"

#include <chrono>
#include <ctime>

#include "core/file_error.h"
#include "core/file_system.h"

namespace tavrin {

std::optional<std::string> readFileIfPresent(const std::filesystem::path& file) {
    try {
        return readFile(file);
    } catch (const FileError& error) {
        if (error.code() == FileError::Code::readNoSuchFile) return std::nullopt;
        throw;
    }
}

std::filesystem::path preserveUnreadableFile(const std::filesystem::path& file, std::string_view bytes) {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
    // Adding 1000 and dropping the first digit pads the milliseconds to three digits: 7 ms gives
    // 1007, then 007.
    std::string base = file.filename().string() + ".unreadable-" + stamp + "." + std::to_string(1000 + millis).substr(1) + "Z";
    std::filesystem::path copy = file.parent_path() / base;
    // A taken name gets -2, -3 and so on until one is unused, so an earlier copy from the same
    // millisecond is never overwritten.
    for (int n = 2; fileExists(copy); ++n) copy = file.parent_path() / (base + "-" + std::to_string(n));
    writeFileAtomically(copy, bytes);
    return copy;
}

}  // namespace tavrin
