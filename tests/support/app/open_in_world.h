#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/private_session_bus.h"
#include "support/temp_dir.h"

namespace tavrin::testing {

// What the recorder saw: its working directory, its arguments, and the file
// named by the world's snapshot path as it was when the recorder started
// (none when there was no such file).
struct OpenInRecord {
    std::string workingDirectory;
    std::vector<std::string> arguments;
    std::optional<std::string> snapshot;
};

// Desktop entries of the test's own in fresh XDG folders (HOME, XDG_DATA_HOME,
// XDG_DATA_DIRS, XDG_CONFIG_HOME, XDG_CONFIG_DIRS, set before GIO's first look:
// make the world before anything asks GIO or GLib for them, in a fresh
// process), a private session bus, and a recorder program that every entry
// runs: it notes its working directory and arguments, and copies the snapshot
// file, for waitForRecord(). The process works in the world's root, so a
// relative path or a stray `touch x` lands there.
class OpenInWorld {
public:
    OpenInWorld();
    ~OpenInWorld();
    OpenInWorld(const OpenInWorld&) = delete;
    OpenInWorld& operator=(const OpenInWorld&) = delete;

    std::filesystem::path root() const { return dir_.path(); }
    std::filesystem::path home() const { return dir_ / "home"; }
    std::filesystem::path record() const { return dir_ / "record"; }
    // The file the recorder copies when it starts.
    std::filesystem::path snapshotSource() const { return dir_ / "snapshot-source"; }

    // An entry whose Exec runs the recorder followed by `arguments`.
    void addEntry(const std::string& id, const std::string& arguments = "%F", const std::string& extraLines = "");
    void addRawEntry(const std::string& id, const std::string& lines);
    // An entry for folders, made the default for them as a user's choice is.
    void addFolderHandler(const std::string& id);
    void removeEntry(const std::string& id);

    // Polls the main loop until the recorder has written, for 5 seconds at most.
    std::optional<OpenInRecord> waitForRecord();

    // Iterates the default main context until `condition` holds, for 5 seconds at most.
    static bool pump(const std::function<bool()>& condition);

private:
    std::filesystem::path applications() const { return dir_ / "data" / "applications"; }

    TempDir dir_;
    ScopedEnvironment environment_;
    std::unique_ptr<PrivateSessionBus> bus_;
    std::filesystem::path recorder_;
    std::filesystem::path previousDirectory_;
};

}  // namespace tavrin::testing
