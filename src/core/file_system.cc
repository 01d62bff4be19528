#include "core/file_system.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_error.h"

namespace tavrin {

void createDirectories(const std::filesystem::path& folder, mode_t mode) {
    if (folder.empty()) return;
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return;
        throw FileError::fromErrno(FileError::Code::writeUnknown, folder, "created", ENOTDIR);
    }
    auto parent = folder.parent_path();
    if (!parent.empty() && parent != folder) createDirectories(parent, mode);
    if (::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST) {
        throw FileError::fromErrno(FileError::Code::writeUnknown, folder, "created", errno);
    }
}

std::string readFile(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError::fromErrno(FileError::Code::readUnknown, file, "opened", errno);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            throw FileError::fromErrno(FileError::Code::readUnknown, file, "read", error);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, mode_t mode) {
    std::string name = ".";
    name += file.filename().string();
    name += ".XXXXXX";
    std::string temporary = (file.parent_path() / name).string();
    int fd = ::mkstemp(temporary.data());
    if (fd < 0) throw FileError::fromErrno(FileError::Code::writeUnknown, file, "saved", errno);
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw FileError::fromErrno(FileError::Code::writeUnknown, file, "saved", error);
    };
    if (::fchmod(fd, mode) != 0) fail(errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) fail(errno);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        throw FileError::fromErrno(FileError::Code::writeUnknown, file, "saved", error);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        throw FileError::fromErrno(FileError::Code::writeUnknown, file, "saved", error);
    }
}

void removeFileIfPresent(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
        throw FileError::fromErrno(FileError::Code::removeUnknown, file, "removed", errno);
    }
}

bool fileExists(const std::filesystem::path& file) {
    struct stat info;
    return ::lstat(file.c_str(), &info) == 0;
}

}  // namespace tavrin
