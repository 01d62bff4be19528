#include "core/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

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

namespace {

// mkstemp replaces these six characters with letters and digits.
constexpr std::string_view kTemporarySuffix = "XXXXXX";

std::string temporaryPrefix(const std::filesystem::path& file) { return "." + file.filename().string() + "."; }

bool isTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kTemporarySuffix.size() || !name.starts_with(prefix)) return false;
    for (char c : name.substr(prefix.size())) {
        bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alphanumeric) return false;
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Creates the temporary copy and locks it. A cleaner may take a copy for a
// leftover in the moment between its creation and the lock; the copy is then
// gone from its name, and another one is made.
int createLockedTemporary(const std::filesystem::path& file, std::string& temporary) {
    const std::string pattern = (file.parent_path() / (temporaryPrefix(file) + std::string(kTemporarySuffix))).string();
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = pattern;
        int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) throw FileError::fromErrno(FileError::Code::writeUnknown, file, "saved", errno);
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        // Where flock is unsupported no cleaner can lock the copy either, so it
        // is never taken for a leftover.
        if (locked != 0) return fd;
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && ::stat(temporary.c_str(), &named) == 0 && sameFile(opened, named)) return fd;
        ::close(fd);
    }
    throw FileError::fromErrno(FileError::Code::writeUnknown, file, "saved", ENOENT);
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, mode_t mode,
                         const std::function<void()>& beforeReplace) {
    std::string temporary;
    int fd = createLockedTemporary(file, temporary);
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
    if (beforeReplace) beforeReplace();
    // The lock stays held through the rename, so no cleaner can take the copy
    // before it has replaced the file.
    if (::rename(temporary.c_str(), file.c_str()) != 0) fail(errno);
    // fsync has already written the bytes out, so nothing is left for close to report.
    ::close(fd);
}

void removeStaleTemporaryCopies(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) return;
    const std::string prefix = temporaryPrefix(file);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(directory)) {
        if (isTemporaryName(entry->d_name, prefix)) names.emplace_back(entry->d_name);
    }
    int folderFd = ::dirfd(directory);
    for (const auto& name : names) {
        int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        // A live writer holds its copy locked; a killed one released it. The
        // name must still be the file that was checked.
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named)) {
            ::unlinkat(folderFd, name.c_str(), 0);
        }
        ::close(fd);
    }
    ::closedir(directory);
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
