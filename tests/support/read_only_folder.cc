/*
 * Locks a test folder against new files by setting its mode to 0500 and, for root, also setting
 * the immutable attribute through the file-flags ioctl; restore undoes both only once, and
 * effective checks by really creating a file.
 */
#include "support/read_only_folder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrin::testing {
namespace {

bool setImmutable(const std::filesystem::path& folder, bool on) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    // Reading the current flags first means turning the immutable bit on or off leaves every other
    // attribute unchanged.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

}  // namespace

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    ::chmod(folder_.c_str(), 0500);
    if (::geteuid() == 0) immutable_ = setImmutable(folder_, true);
}

ReadOnlyFolder::~ReadOnlyFolder() { restore(); }

void ReadOnlyFolder::restore() {
    if (restored_) return;
    restored_ = true;
    if (immutable_) setImmutable(folder_, false);
    ::chmod(folder_.c_str(), 0700);
}

bool ReadOnlyFolder::effective() const {
    auto probe = folder_ / ".write-probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Any failure to create the probe counts as read-only, not only a permission error.
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
}

}  // namespace tavrin::testing
