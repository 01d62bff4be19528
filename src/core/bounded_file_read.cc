/*
 * Opens, checks and reads a file through one descriptor, so the type and size test and the bytes
 * all come from the same file. The bytes are returned with the modification time from that same
 * test.
 */
#include "core/bounded_file_read.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin {

std::optional<BoundedFileContents> readBoundedRegularFile(const std::filesystem::path& file, std::size_t maximumBytes) {
    // O_NOFOLLOW makes a final symbolic link fail the open, O_NONBLOCK keeps the open of a FIFO
    // from waiting for a writer, and O_NOCTTY keeps a terminal from becoming the controlling
    // terminal.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<BoundedFileContents> contents;
    struct stat attributes {};
    if (::fstat(fd, &attributes) == 0 && S_ISREG(attributes.st_mode) &&
        static_cast<std::uintmax_t>(attributes.st_size) <= maximumBytes) {
        std::string bytes;
        char buffer[65536];
        bool complete = false;
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            // A read interrupted by a signal is retried, not treated as a failure.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // Only end of file counts as complete; a read error leaves the result empty.
                complete = n == 0;
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(n));
            // Example: limit 100 and st_size 90, but 120 bytes now readable: the loop stops past
            // 100 with complete false, so none is returned.
            if (bytes.size() > maximumBytes) break;  // it grew meanwhile
        }
        if (complete) {
            contents = BoundedFileContents{
                std::move(bytes), Timestamp::fromUnixSeconds(static_cast<double>(attributes.st_mtim.tv_sec) +
                                                             static_cast<double>(attributes.st_mtim.tv_nsec) / 1e9)};
        }
    }
    ::close(fd);
    return contents;
}

}  // namespace tavrin
