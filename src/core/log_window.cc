#include "core/log_window.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/text.h"

namespace tavrin {
namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Appends what pread returns from `offset` on: `length` bytes at most, or
// everything up to the end of the file with `toEnd`. A failed read ends the
// loop and keeps what was read before it.
void readFrom(int fd, std::uint64_t offset, std::uint64_t length, bool toEnd, std::string& out) {
    constexpr std::size_t kChunk = 64 * 1024;
    std::uint64_t remaining = length;
    while (toEnd || remaining > 0) {
        std::size_t want = toEnd ? kChunk : static_cast<std::size_t>(std::min<std::uint64_t>(remaining, kChunk));
        std::size_t old = out.size();
        out.resize(old + want);
        ssize_t got = ::pread(fd, out.data() + old, want, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            out.resize(old);
            continue;
        }
        if (got <= 0) {
            out.resize(old);
            return;
        }
        out.resize(old + static_cast<std::size_t>(got));
        offset += static_cast<std::uint64_t>(got);
        if (!toEnd) remaining -= static_cast<std::uint64_t>(got);
    }
}

}  // namespace

std::string cutAtFirstLineStart(std::string text) {
    // A line feed right after a carriage return belongs to the CR LF character.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            return std::string(kLogOmissionMarker) + text.substr(i + 1);
        }
    }
    return text;
}

LogWindow readLogWindow(const std::filesystem::path& file, std::uint64_t startingAt, std::uint64_t maximumBytes,
                        LogWindowExtent extent) {
    // Non-blocking so that a FIFO left at the log's path cannot hang the reader;
    // it makes no difference for regular files.
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) return {};

    off_t end = ::lseek(fd.get(), 0, SEEK_END);
    const std::uint64_t size = end < 0 ? 0 : static_cast<std::uint64_t>(end);
    const std::uint64_t start = std::min(startingAt, size);
    std::uint64_t windowStart = start;
    if (size > maximumBytes && size - maximumBytes > start) windowStart = size - maximumBytes;

    std::string bytes;
    const std::uint64_t measured = size - windowStart;
    if (extent == LogWindowExtent::measuredSize) {
        bytes.reserve(static_cast<std::size_t>(measured));
        readFrom(fd.get(), windowStart, measured, false, bytes);
    } else {
        readFrom(fd.get(), windowStart, 0, true, bytes);
    }

    LogWindow window;
    window.size = size;
    window.truncated = windowStart > start;
    window.text = decodeUtf8Lenient(bytes);
    if (window.truncated) window.text = cutAtFirstLineStart(std::move(window.text));
    return window;
}

}  // namespace tavrin
