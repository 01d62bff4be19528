/*
 * Carries out the agent's operations on the saved-command list. Arguments are validated first:
 * folders are made absolute and must be existing directories, and command text is trimmed and must
 * be typeable. Changes go through the store's update or transaction callbacks, which receive a
 * copy of the list and hand back the list to write; edit and remove also return the affected
 * command from the transaction. Deletion cleans up files and the tmux session only after the
 * transaction, and a log read combines runtime state, a capped log snapshot and, while the command
 * runs, its detected endpoints.
 */
#include "mcp/mcp_command_service.h"

#include <algorithm>
#include <system_error>

#include "core/settings_store.h"
#include "core/standardized_path.h"
#include "core/text.h"
#include "core/timestamp.h"
#include "core/typeable_command.h"
#include "mcp/mcp_server_error.h"

namespace tavrin {
namespace {

// makeDefault passes this to the runtime as its open-file limit.
constexpr std::int64_t kOpenFileLimit = 65536;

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
    // Read before `runtime` is moved into the result.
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
    std::string folder = standardizedAbsolutePath(path);
    // A NUL would cut the path short in every system call: the folder checked
    // would not be the one stored.
    std::error_code error;
    // The error_code overload of is_directory reports a failure as false instead of throwing, so a
    // missing or unreadable path also ends in invalidWorkingDirectory.
    if (folder.find('\0') != std::string::npos || !std::filesystem::is_directory(folder, error)) {
        throw MCPServerError::invalidWorkingDirectory(folder);
    }
    return folder;
}

std::string MCPCommandService::validatedCommand(const std::string& command) {
    std::string text = trimmed(command);
    if (text.empty()) throw MCPServerError::commandRequired();
    // A reason comes back only when the text cannot be typed, and that reason becomes the whole
    // error message.
    if (auto reason = untypeableCommandReason(text)) throw MCPServerError::invalidArguments(*reason);
    return text;
}

SavedCommand MCPCommandService::create(const std::optional<std::string>& alias, const std::string& workingDirectory,
                                       const std::string& command) {
    // Both checks run before the store is touched, so a bad folder or command leaves the list
    // unchanged.
    std::string folder = validatedDirectory(workingDirectory);
    std::string text = validatedCommand(command);
    SavedCommand created = SavedCommand::make(Uuid::random(), alias, std::move(folder), std::move(text), Timestamp::now());
    // The new command goes at the end of the list the callback receives.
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
        // Validation runs inside the transaction, after the command is found. The copy is written
        // back only once every given field has passed.
        auto found = std::find_if(commands.begin(), commands.end(), [&](const SavedCommand& c) { return c.id == id; });
        if (found == commands.end()) throw MCPServerError::commandNotFound(id);
        SavedCommand changed = *found;
        if (aliasWasProvided) {
            // Trimmed. When the alias is absent or trims to nothing, as "  " does, the command is
            // left with no alias.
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
        // Every entry with this id is erased, but only the first match is returned and cleaned up.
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
    // State is read before the log, and endpoints are derived from that state, so a command seen
    // as idle reports no endpoints.
    CommandRuntimeState state = runtime->state(found);
    // Reads from cursor 0 with the caller's byte cap.
    auto snapshot = CommandLogReader::read(paths.logFile(found), 0, maximumBytes);
    auto endpoints = detectedEndpoints(found, state);
    return MCPCommandLog{std::move(found), state, std::move(snapshot), std::move(endpoints)};
}

std::vector<DetectedEndpoint> MCPCommandService::detectedEndpoints(const SavedCommand& command,
                                                                   const CommandRuntimeState& state) {
    // For a command that is not running, any stored port snapshot is ignored.
    if (state.status != CommandRuntimeState::Status::running) return {};
    auto snapshot = detectedPortsStore->load(command);
    if (!snapshot) return {};
    return snapshot->endpoints();
}

}  // namespace tavrin
