#include "mcp/mcp_command_service.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "core/settings_store.h"
#include "core/text.h"
#include "core/timestamp.h"
#include "mcp/mcp_server_error.h"

namespace tavrin {
namespace {

constexpr std::int64_t kOpenFileLimit = 65536;

std::optional<std::string> homeOfUser(const std::string& user) {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) {
        return std::nullopt;
    }
    return std::string(found->pw_dir);
}

// "~" or "~/..." is the current user's home, "~name..." that user's; anything
// else (an unknown user included) stays as written.
std::string expandingTilde(const std::string& path) {
    if (path.empty() || path.front() != '~') return path;
    std::size_t slash = path.find('/');
    std::string user = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    std::string rest = slash == std::string::npos ? std::string() : path.substr(slash);
    if (user.empty()) return homeDirectory().string() + rest;
    if (auto home = homeOfUser(user)) return *home + rest;
    return path;
}

// Resolves "." and ".." by name and collapses separators; never follows links.
std::string standardized(const std::string& absolute) {
    std::vector<std::string_view> components;
    std::string_view rest = absolute;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view component = rest.substr(0, slash);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (!components.empty()) components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    if (components.empty()) return "/";
    std::string result;
    for (auto component : components) {
        result.push_back('/');
        result.append(component);
    }
    return result;
}

std::string currentDirectory() {
    std::error_code error;
    auto current = std::filesystem::current_path(error);
    return error ? std::string("/") : current.string();
}

}  // namespace

MCPCommandService MCPCommandService::makeDefault() {
    // Each part names the data root for itself, as the runtime and stores do in
    // the application; all read the same environment.
    auto runtime = std::make_shared<CommandRuntime>(std::nullopt, ApplicationPaths(), std::nullopt, kOpenFileLimit);
    return MCPCommandService{
        std::make_shared<CommandStore>(ApplicationPaths()),
        MCPCommandArtifactCleaner{ApplicationPaths(), runtime->executable()},
        runtime,
        ApplicationPaths(),
        std::make_shared<DetectedPortsStore>(ApplicationPaths()),
        MCPWorkspaceStore{SettingsStore::kApplicationDomain, "workspaceData"},
    };
}

MCPCommandService MCPCommandService::make(const ApplicationPaths& paths, std::shared_ptr<CommandRuntime> runtime) {
    auto tmux = runtime->executable();
    return MCPCommandService{
        std::make_shared<CommandStore>(paths),
        MCPCommandArtifactCleaner{paths, tmux},
        std::move(runtime),
        paths,
        std::make_shared<DetectedPortsStore>(paths),
        MCPWorkspaceStore{SettingsStore::kApplicationDomain, "workspaceData"},
    };
}

std::string MCPCommandService::validatedDirectory(const std::string& path) {
    std::string expanded = expandingTilde(path);
    if (expanded.empty() || expanded.front() != '/') expanded = currentDirectory() + "/" + expanded;
    std::string folder = standardized(expanded);
    // A NUL would cut the path short in every system call: the folder checked
    // would not be the one stored.
    std::error_code error;
    if (folder.find('\0') != std::string::npos || !std::filesystem::is_directory(folder, error)) {
        throw MCPServerError::invalidWorkingDirectory(folder);
    }
    return folder;
}

std::string MCPCommandService::validatedCommand(const std::string& command) {
    std::string text = trimmed(command);
    if (text.empty()) throw MCPServerError::commandRequired();
    return text;
}

SavedCommand MCPCommandService::create(const std::optional<std::string>& alias, const std::string& workingDirectory,
                                       const std::string& command) {
    std::string folder = validatedDirectory(workingDirectory);
    std::string text = validatedCommand(command);
    SavedCommand created = SavedCommand::make(Uuid::random(), alias, std::move(folder), std::move(text), Timestamp::now());
    store->update([&](CommandStore::List commands) {
        commands.push_back(created);
        return commands;
    });
    return created;
}

SavedCommand MCPCommandService::edit(const Uuid& id, bool aliasWasProvided, const std::optional<std::string>& alias,
                                     const std::optional<std::string>& workingDirectory,
                                     const std::optional<std::string>& command) {
    if (!aliasWasProvided && !workingDirectory && !command) {
        throw MCPServerError::invalidArguments("Provide alias, workingDirectory, or command.");
    }
    return store->transaction<SavedCommand>([&](CommandStore::List commands) {
        auto found = std::find_if(commands.begin(), commands.end(), [&](const SavedCommand& c) { return c.id == id; });
        if (found == commands.end()) throw MCPServerError::commandNotFound(id);
        SavedCommand changed = *found;
        if (aliasWasProvided) {
            changed.alias.reset();
            if (alias) {
                std::string text = trimmed(*alias);
                if (!text.empty()) changed.alias = std::move(text);
            }
        }
        if (workingDirectory) changed.workingDirectory = validatedDirectory(*workingDirectory);
        if (command) changed.command = validatedCommand(*command);
        *found = changed;
        return std::pair{std::move(commands), changed};
    });
}

SavedCommand MCPCommandService::remove(const Uuid& id) {
    SavedCommand removed = store->transaction<SavedCommand>([&](CommandStore::List commands) {
        auto found = std::find_if(commands.begin(), commands.end(), [&](const SavedCommand& c) { return c.id == id; });
        if (found == commands.end()) throw MCPServerError::commandNotFound(id);
        SavedCommand first = *found;
        std::erase_if(commands, [&](const SavedCommand& c) { return c.id == id; });
        return std::pair{std::move(commands), std::move(first)};
    });
    // Only once the shorter list is written; a running command ends with its session.
    artifactCleaner.removeArtifacts(removed);
    return removed;
}

SavedCommand MCPCommandService::command(const Uuid& id) {
    auto commands = store->load();
    auto found = std::find_if(commands.begin(), commands.end(), [&](const SavedCommand& c) { return c.id == id; });
    if (found == commands.end()) throw MCPServerError::commandNotFound(id);
    return *found;
}

MCPCommandLog MCPCommandService::log(const Uuid& id, std::uint64_t maximumBytes) {
    SavedCommand found = command(id);
    CommandRuntimeState state = runtime->state(found);
    auto snapshot = CommandLogReader::read(paths.logFile(found), 0, maximumBytes);
    auto endpoints = detectedEndpoints(found, state);
    return MCPCommandLog{std::move(found), state, std::move(snapshot), std::move(endpoints)};
}

std::vector<DetectedEndpoint> MCPCommandService::detectedEndpoints(const SavedCommand& command,
                                                                   const CommandRuntimeState& state) {
    if (state.status != CommandRuntimeState::Status::running) return {};
    auto snapshot = detectedPortsStore->load(command);
    if (!snapshot) return {};
    return snapshot->endpoints();
}

}  // namespace tavrin
