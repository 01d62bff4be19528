#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/models/tmux_terminal_configuration.h"
#include "core/saved_command.h"

namespace tavrin {

// What the command list model (and the terminal pane, through the model) needs
// of the application's tmux client; TmuxClient documents each call. Calls
// block and may run concurrently from several threads: the client serializes
// itself. Failures are thrown (TmuxError and the errors TmuxClient names).
class TmuxControl {
public:
    virtual ~TmuxControl() = default;

    virtual std::uint64_t start(const SavedCommand& command) = 0;
    virtual void stop(const SavedCommand& command) = 0;
    virtual std::uint64_t restart(const SavedCommand& command) = 0;

    virtual void clearTerminal(const SavedCommand& command) = 0;
    virtual void scrollTerminal(std::int64_t lines, const SavedCommand& command) = 0;
    virtual std::string captureTerminal(const SavedCommand& command) = 0;
    virtual std::string captureAllTerminal(const SavedCommand& command) = 0;
    virtual TmuxTerminalConfiguration terminalConfiguration(const SavedCommand& command) = 0;
    virtual TmuxTerminalConfiguration attachConfiguration(const SavedCommand& command) = 0;
    virtual std::map<Uuid, TmuxTerminalConfiguration> attachConfigurations(const std::vector<SavedCommand>& commands) = 0;
    virtual void switchTerminalClient(const TmuxTerminalConfiguration& from, const TmuxTerminalConfiguration& to,
                                      const std::optional<std::string>& clientTerminal = std::nullopt) = 0;

    virtual std::set<Uuid> runningCommandIDs(const std::vector<SavedCommand>& commands) = 0;
    virtual std::set<Uuid> existingSessionCommandIDs(const std::vector<SavedCommand>& commands) = 0;
    virtual void removeArtifacts(const SavedCommand& command) = 0;

    virtual std::filesystem::path logURL(const SavedCommand& command) const = 0;
};

}  // namespace tavrin
