/*
 * Exposes a shared TmuxClient through the TmuxControl interface that the model works against. Each
 * override forwards its arguments unchanged to the client member of the same name and adds no
 * locking or error translation of its own. The client's own mutex serializes the calls. Ownership
 * is shared, so the client stays alive while this adapter or any other holder keeps it.
 */
#pragma once

#include <memory>

#include "app/services/tmux_client.h"
#include "app/services/tmux_control.h"

namespace tavrin {

// The model's tmux control over the real TmuxClient.
class TmuxClientAdapter : public TmuxControl {
public:
    // The client must not be null, because every call dereferences it.
    explicit TmuxClientAdapter(std::shared_ptr<TmuxClient> client) : client_(std::move(client)) {}

    // Gives callers the concrete client, for members this adapter does not forward, such as
    // executable or paths.
    TmuxClient& client() { return *client_; }

    std::uint64_t start(const SavedCommand& command) override { return client_->start(command); }
    void stop(const SavedCommand& command) override { client_->stop(command); }
    std::uint64_t restart(const SavedCommand& command) override { return client_->restart(command); }

    void clearTerminal(const SavedCommand& command) override { client_->clearTerminal(command); }
    void scrollTerminal(std::int64_t lines, const SavedCommand& command) override {
        client_->scrollTerminal(lines, command);
    }
    std::string captureTerminal(const SavedCommand& command) override { return client_->captureTerminal(command); }
    std::string captureAllTerminal(const SavedCommand& command) override {
        return client_->captureAllTerminal(command);
    }
    TmuxTerminalConfiguration terminalConfiguration(const SavedCommand& command) override {
        return client_->terminalConfiguration(command);
    }
    // The override is not const, but the client's attachConfiguration is const and makes no tmux
    // call.
    TmuxTerminalConfiguration attachConfiguration(const SavedCommand& command) override {
        return client_->attachConfiguration(command);
    }
    std::map<Uuid, TmuxTerminalConfiguration> attachConfigurations(const std::vector<SavedCommand>& commands) override {
        return client_->attachConfigurations(commands);
    }
    // A default argument is chosen by the static type, so a call made through TmuxControl uses
    // that interface's default, not this one.
    void switchTerminalClient(const TmuxTerminalConfiguration& from, const TmuxTerminalConfiguration& to,
                              const std::optional<std::string>& clientTerminal = std::nullopt) override {
        client_->switchTerminalClient(from, to, clientTerminal);
    }

    std::set<Uuid> runningCommandIDs(const std::vector<SavedCommand>& commands) override {
        return client_->runningCommandIDs(commands);
    }
    std::set<Uuid> existingSessionCommandIDs(const std::vector<SavedCommand>& commands) override {
        return client_->existingSessionCommandIDs(commands);
    }
    void removeArtifacts(const SavedCommand& command) override { client_->removeArtifacts(command); }

    // The path is built from the application paths alone; the file need not exist.
    std::filesystem::path logURL(const SavedCommand& command) const override { return client_->logURL(command); }

private:
    std::shared_ptr<TmuxClient> client_;
};

}  // namespace tavrin
