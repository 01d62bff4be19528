/*
 * Resolves the data root once, at construction, from an explicit path or the environment. Each
 * per-command file name is then derived from that root plus the command's id or session name.
 * Example: a command with id U has its log at Logs/U.log and its runner at Runners/U.zsh.
 */
#include "core/application_paths.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "core/saved_command.h"

namespace tavrin {
namespace {

std::filesystem::path currentDirectory() {
    std::error_code error;
    auto current = std::filesystem::current_path(error);
    // An unreadable current folder falls back to the root folder instead of throwing.
    return error ? std::filesystem::path("/") : current;
}

std::filesystem::path defaultRoot() {
    if (const char* home = std::getenv("TAVRIN_HOME")) {
        std::filesystem::path value(home);
        if (value.is_absolute()) return value;
        // A relative value names a folder below the current one; empty names the current one.
        return value.empty() ? currentDirectory() : currentDirectory() / value;
    }
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory specification requires, and
    // the ~/.local/share default is used instead.
    if (dataHome && std::filesystem::path(dataHome).is_absolute()) return std::filesystem::path(dataHome) / "Tavrin";
    return homeDirectory() / ".local" / "share" / "Tavrin";
}

}  // namespace

std::filesystem::path homeDirectory() {
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // getpwuid can return null for an unknown uid; then, or with no home folder in the entry, the
    // root folder is the last resort.
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

ApplicationPaths::ApplicationPaths(std::optional<std::filesystem::path> rootDirectory)
    : root_(rootDirectory ? std::move(*rootDirectory) : defaultRoot()) {}

std::filesystem::path ApplicationPaths::logFile(const SavedCommand& command) const {
    return logsDirectory() / (command.id.string() + ".log");
}

std::filesystem::path ApplicationPaths::runnerFile(const SavedCommand& command) const {
    return runnersDirectory() / (command.id.string() + ".zsh");
}

std::filesystem::path ApplicationPaths::faviconFile(const Uuid& commandID) const {
    return faviconsDirectory() / (commandID.string() + ".image");
}

std::filesystem::path ApplicationPaths::detectedPortsFile(const SavedCommand& command) const {
    // Keyed by session name rather than by id, unlike the other per-command files.
    return detectedPortsDirectory() / (command.sessionName() + ".json");
}

}  // namespace tavrin
