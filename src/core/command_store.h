#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "core/application_paths.h"
#include "core/saved_command.h"

namespace tavrin {

// Owns "commands.json". Calls on one instance run one at a time; across
// instances and processes an advisory lock on "commands.lock" orders them
// (shared for reading, exclusive for writing and read-modify-write).
class CommandStore {
public:
    using List = std::vector<SavedCommand>;

    explicit CommandStore(ApplicationPaths paths);

    const ApplicationPaths& paths() const { return paths_; }

    // The saved commands; a missing file is an empty list. Throws FileError.
    List load();

    // Writes the whole list unless `revision` is older than one already accepted
    // by this instance (then nothing happens, silently).
    void save(const List& commands, std::int64_t revision);

    // Reads, hands the list to `body`, writes what it returns, all under the
    // exclusive lock. A failing read or body writes nothing.
    List update(const std::function<List(List)>& body);

    template <class Result>
    Result transaction(const std::function<std::pair<List, Result>(List)>& body) {
        std::lock_guard lock(mutex_);
        return withFileLock(paths_, true, [&] {
            auto [commands, result] = body(readList(paths_));
            saveUnlocked(commands);
            return std::move(result);
        });
    }

    // The same read as `load`, on the caller's thread without this instance.
    static List loadSynchronously(const ApplicationPaths& paths);

    // Runs in every write of "commands.json" once its temporary copy is
    // complete, before the copy replaces the file (tests stop a writer there).
    void setBeforeReplaceHook(std::function<void()> hook) { beforeReplace_ = std::move(hook); }

private:
    static List readList(const ApplicationPaths& paths);
    void saveUnlocked(const List& commands);

    // Creates the root, opens "commands.lock" (0600) and holds flock(2) on it
    // while `body` runs.
    static void lockFile(const ApplicationPaths& paths, bool exclusive, const std::function<void()>& body);

    template <class Body>
    static auto withFileLock(const ApplicationPaths& paths, bool exclusive, Body&& body) {
        using Result = decltype(body());
        std::optional<Result> result;
        lockFile(paths, exclusive, [&] { result.emplace(body()); });
        return std::move(*result);
    }

    ApplicationPaths paths_;
    std::mutex mutex_;
    std::int64_t latestRevision_ = 0;
    std::function<void()> beforeReplace_;
};

}  // namespace tavrin
