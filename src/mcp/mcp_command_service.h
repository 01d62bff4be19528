#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/application_paths.h"
#include "core/command_log_reader.h"
#include "core/command_runtime.h"
#include "core/command_runtime_state.h"
#include "core/command_store.h"
#include "core/detected_endpoint.h"
#include "core/detected_ports_store.h"
#include "core/saved_command.h"
#include "mcp/mcp_command_artifact_cleaner.h"
#include "mcp/mcp_workspace_store.h"

namespace tavrin {

// What "get_command_log" reports about one command.
struct MCPCommandLog {
    SavedCommand command;
    CommandRuntimeState state;
    CommandLogReader::Snapshot log;
    std::vector<DetectedEndpoint> detectedEndpoints;
};

// The server's one gateway to the saved commands: checks what an agent sends,
// changes the list through the locked store, finds commands, reads their logs
// and ports. Keeps nothing between calls; every operation reads afresh.
// Failures are MCPServerError cases, or the store's, runtime's and port
// store's own errors passed on unchanged.
struct MCPCommandService {
    std::shared_ptr<CommandStore> store;
    MCPCommandArtifactCleaner artifactCleaner;
    std::shared_ptr<CommandRuntime> runtime;
    ApplicationPaths paths;
    std::shared_ptr<DetectedPortsStore> detectedPortsStore;
    MCPWorkspaceStore workspaceStore;

    // The process's service: every part over the default data root, tmux and
    // the login shell looked up, open-file limit 65536, the application's
    // workspaces.
    static MCPCommandService makeDefault();

    // The same over an explicit data root and runtime (tests, benchmarks).
    static MCPCommandService make(const ApplicationPaths& paths, std::shared_ptr<CommandRuntime> runtime);

    // The folder as stored: "~" and "~user" expanded, made absolute against the
    // current folder, "." and ".." resolved by name (links kept), no trailing
    // separator. Fails with invalidWorkingDirectory and that path unless it is
    // a folder (or a link to one).
    static std::string validatedDirectory(const std::string& path);
    // Trimmed; fails with commandRequired when nothing is left.
    static std::string validatedCommand(const std::string& command);

    SavedCommand create(const std::optional<std::string>& alias, const std::string& workingDirectory,
                        const std::string& command);
    // An absent folder or command is left as it is; the alias only when
    // `aliasWasProvided` (absent or blank then removes it).
    SavedCommand edit(const Uuid& id, bool aliasWasProvided, const std::optional<std::string>& alias,
                      const std::optional<std::string>& workingDirectory, const std::optional<std::string>& command);
    // Removes the command from the list, then its files and tmux session.
    SavedCommand remove(const Uuid& id);
    SavedCommand command(const Uuid& id);
    MCPCommandLog log(const Uuid& id, std::uint64_t maximumBytes);
    // The stored snapshot's endpoints while the command runs; none otherwise.
    std::vector<DetectedEndpoint> detectedEndpoints(const SavedCommand& command, const CommandRuntimeState& state);
};

}  // namespace tavrin
