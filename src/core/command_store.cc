/*
 * Stores the saved command list as one JSON file. A per-instance mutex serializes calls inside the
 * process, and flock on a separate lock file serializes them across processes: shared for reads
 * and exclusive for writes. Readers see a missing file as an empty list and an undecodable one as
 * a readCorrupt FileError. Whole-list saves drop out-of-order revisions and set aside an existing
 * file that no longer decodes. Updates read, transform and write under a single exclusive lock.
 */
#include "core/command_store.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/file_error.h"
#include "core/file_system.h"
#include "core/json_decoding.h"
#include "core/unreadable_file.h"

namespace tavrin {
namespace {

const char* const kQuote = "\xE2\x80\x9C";
const char* const kUnquote = "\xE2\x80\x9D";

// Wraps the bare file name, not the path, in the two marks kQuote and kUnquote for messages.
std::string fileName(const std::filesystem::path& file) { return kQuote + file.filename().string() + kUnquote; }

CommandStore::List decodeList(const std::filesystem::path& file, const std::string& bytes) {
    try {
        // A decoding failure becomes a FileError that names the file and keeps the decoder's own
        // text.
        return decodeCommands(parseJson(bytes));
    } catch (const JsonDecodingError& error) {
        throw FileError(FileError::Code::readCorrupt, file,
                        "The file " + fileName(file) + " couldn\xE2\x80\x99t be read. " + error.what());
    }
}

}  // namespace

CommandStore::CommandStore(ApplicationPaths paths) : paths_(std::move(paths)) {}

void CommandStore::lockFile(const ApplicationPaths& paths, bool exclusive, const std::function<void()>& body) {
    // The folder must exist before open can create the lock file inside it.
    createDirectories(paths.rootDirectory());
    auto lockPath = paths.commandsLockFile();
    // The lock is taken on its own file, not the commands file, which atomic writes replace with a
    // new inode.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw FileError(FileError::Code::writeUnknown, lockPath,
                        "The file " + fileName(lockPath) + " couldn\xE2\x80\x99t be saved.");
    }
    int result;
    do {
        result = ::flock(fd, exclusive ? LOCK_EX : LOCK_SH);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(fd);
        throw FileError(FileError::Code::locking, lockPath,
                        "The file " + fileName(lockPath) + " couldn\xE2\x80\x99t be locked.");
    }
    // Unlocks and closes when the scope ends, including when `body` throws.
    struct Release {
        int fd;
        ~Release() {
            ::flock(fd, LOCK_UN);
            ::close(fd);
        }
    } release{fd};
    body();
}

CommandStore::List CommandStore::readList(const ApplicationPaths& paths) {
    auto file = paths.commandsFile();
    auto bytes = readFileIfPresent(file);
    // A commands file that does not exist yet reads as an empty list.
    if (!bytes) return {};
    return decodeList(file, *bytes);
}

void CommandStore::saveUnlocked(const List& commands) {
    // Under the exclusive lock no other writer of the file is running, so any
    // temporary copy lying about belongs to one that was killed.
    removeStaleTemporaryCopies(paths_.commandsFile());
    // The file is written with mode 0600, so only its owner can read it.
    writeFileAtomically(paths_.commandsFile(), writePrettyJson(encodeCommands(commands)), 0600, beforeReplace_);
}

CommandStore::List CommandStore::load() {
    std::lock_guard lock(mutex_);
    // Takes a shared file lock, so this can run alongside other readers but not during a write.
    return withFileLock(paths_, false, [&] { return readList(paths_); });
}

CommandStore::List CommandStore::loadSynchronously(const ApplicationPaths& paths) {
    // Static and without the mutex, so it needs no store instance. Cross-process exclusion still
    // comes from the file lock.
    return withFileLock(paths, false, [&] { return readList(paths); });
}

void CommandStore::save(const List& commands, std::int64_t revision) {
    std::lock_guard lock(mutex_);
    // Stale revisions are ignored and an equal one is written again. After a save of revision 5, a
    // save of revision 3 does nothing.
    if (revision < latestRevision_) return;
    latestRevision_ = revision;
    withFileLock(paths_, true, [&] {
        // A whole-list save does not read first; a file that no longer decodes
        // may still be the user's only copy, so it is kept aside.
        auto file = paths_.commandsFile();
        // A file that decodes is simply overwritten. Only undecodable bytes are preserved before
        // the write.
        if (auto existing = readFileIfPresent(file)) {
            try {
                decodeCommands(parseJson(*existing));
            } catch (const JsonDecodingError&) {
                preserveUnreadableFile(file, *existing);
            }
        }
        saveUnlocked(commands);
        return true;
    });
}

CommandStore::List CommandStore::update(const std::function<List(List)>& body) {
    std::lock_guard lock(mutex_);
    return withFileLock(paths_, true, [&] {
        // Reading and writing happen under one exclusive lock, so no other writer can come between
        // them. If `body` throws, nothing is saved.
        List commands = body(readList(paths_));
        saveUnlocked(commands);
        return commands;
    });
}

}  // namespace tavrin
