#include "core/outside_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavrin {
namespace {

struct Descriptor {
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

bool sameRegularFile(const struct stat& a, const struct stat& b) {
    return S_ISREG(b.st_mode) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::optional<OutsideFileContents> readOutsideFile(const std::filesystem::path& file, OutsideFileLink link,
                                                   std::size_t limit) {
    // O_PATH opens nothing: a FIFO's writer is not woken, a device's driver
    // not called. With O_NOFOLLOW it names the link itself, refused below.
    const int linkFlag = link == OutsideFileLink::refuse ? O_NOFOLLOW : 0;
    Descriptor located(::open(file.c_str(), O_PATH | O_CLOEXEC | linkFlag));
    if (located.fd < 0) return std::nullopt;
    struct stat found {};
    if (::fstat(located.fd, &found) != 0 || !S_ISREG(found.st_mode)) return std::nullopt;
    if (found.st_size > static_cast<off_t>(limit)) return std::nullopt;

    // Reopened through the descriptor, so the path cannot be swapped for
    // something else in between; without /proc, through the path once more.
    const std::string reopen = "/proc/self/fd/" + std::to_string(located.fd);
    Descriptor opened(::open(reopen.c_str(), kReadFlags));
    if (opened.fd < 0 && (errno == ENOENT || errno == ENOTDIR)) opened.fd = ::open(file.c_str(), kReadFlags | linkFlag);
    if (opened.fd < 0) return std::nullopt;
    struct stat reading {};
    if (::fstat(opened.fd, &reading) != 0 || !sameRegularFile(found, reading)) return std::nullopt;

    // The size may have changed since: one byte past the limit is enough to
    // refuse.
    std::string bytes;
    char buffer[8192];
    while (bytes.size() <= limit) {
        ssize_t n = ::read(opened.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) {
            const auto& changed = reading.st_mtim;
            return OutsideFileContents{std::move(bytes),
                                       Timestamp::fromUnixSeconds(static_cast<double>(changed.tv_sec) +
                                                                  static_cast<double>(changed.tv_nsec) / 1e9)};
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return std::nullopt;
}

std::optional<std::string> readSmallOutsideFile(const std::filesystem::path& file, OutsideFileLink link,
                                                std::size_t limit) {
    auto contents = readOutsideFile(file, link, limit);
    if (!contents) return std::nullopt;
    return std::move(contents->bytes);
}

}  // namespace tavrin
