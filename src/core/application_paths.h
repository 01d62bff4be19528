#pragma once

#include <filesystem>
#include <optional>

#include "core/uuid.h"

namespace tavrin {

struct SavedCommand;

// Names the data root and every file and folder under it. Computes paths only;
// never touches the disk.
class ApplicationPaths {
public:
    // An explicit root is taken as passed; otherwise TAVRIN_HOME when present
    // (even empty; relative to the current folder), else $XDG_DATA_HOME/Tavrin
    // or ~/.local/share/Tavrin. The environment is read once, here.
    explicit ApplicationPaths(std::optional<std::filesystem::path> rootDirectory = std::nullopt);

    const std::filesystem::path& rootDirectory() const { return root_; }

    std::filesystem::path commandsFile() const { return root_ / "commands.json"; }
    std::filesystem::path commandsLockFile() const { return root_ / "commands.lock"; }
    std::filesystem::path logsDirectory() const { return root_ / "Logs"; }
    std::filesystem::path runnersDirectory() const { return root_ / "Runners"; }
    std::filesystem::path faviconsDirectory() const { return root_ / "Favicons"; }
    std::filesystem::path detectedPortsDirectory() const { return root_ / "Ports"; }
    std::filesystem::path completionsDirectory() const { return root_ / "Completions"; }

    std::filesystem::path logFile(const SavedCommand& command) const;
    std::filesystem::path runnerFile(const SavedCommand& command) const;
    std::filesystem::path faviconFile(const Uuid& commandID) const;
    std::filesystem::path detectedPortsFile(const SavedCommand& command) const;

private:
    std::filesystem::path root_;
};

// The user's home folder: $HOME, else the password entry.
std::filesystem::path homeDirectory();

}  // namespace tavrin
