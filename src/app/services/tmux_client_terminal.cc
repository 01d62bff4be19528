// The terminal operations of the application's tmux client: clear, scroll,
// capture, the embedded terminal's attach configuration and client switching.
#include "app/services/tmux_client.h"

#include "app/services/tmux_client_calls.h"
#include "app/services/tmux_client_listings.h"
#include "core/tmux_output.h"

namespace tavrin {

// Makes sure the session exists, resets its terminal, and then schedules a history clear through
// the tmux executable itself. Each call throws when tmux reports failure.
void TmuxClient::clearTerminal(const SavedCommand& command) {
    translatingErrors([&] {
        Lock lock(mutex_);
        ensureTerminalSessionForTerminal(command);
        server_.runChecked(TmuxClientCalls::resetTerminal(command.sessionName()));
        if (!server_.executable()) throw TmuxError::executableMissing();
        server_.runChecked(TmuxClientCalls::scheduleHistoryClear(*server_.executable(), command.sessionName()));
    });
}

void TmuxClient::scrollTerminal(std::int64_t lines, const SavedCommand& command) {
    // When scroll builds no command for this line count, the method returns without taking the
    // lock.
    auto words = TmuxClientCalls::scroll(command.sessionName(), lines);
    if (!words) return;
    translatingErrors([&] {
        Lock lock(mutex_);
        server_.runChecked(*words);
    });
}

// The caller must already hold mutex_, as both capture methods do. The session is created if it is
// missing, and the output is captured from startLine on.
std::string TmuxClient::captureLocked(const SavedCommand& command, const std::string& startLine) {
    ensureTerminalSessionForTerminal(command);
    return server_.runChecked(TmuxClientCalls::capture(command.sessionName(), startLine)).output;
}

std::string TmuxClient::captureTerminal(const SavedCommand& command) {
    return translatingErrors([&] {
        Lock lock(mutex_);
        // The capture starts 200 lines back, where captureAllTerminal passes "-" instead.
        return captureLocked(command, "-200");
    });
}

std::string TmuxClient::captureAllTerminal(const SavedCommand& command) {
    return translatingErrors([&] {
        Lock lock(mutex_);
        return captureLocked(command, "-");
    });
}

// Checks the working directory, makes sure the session exists and configures it only when its name
// is not yet in the configured set, then returns how to attach to it.
TmuxTerminalConfiguration TmuxClient::terminalConfiguration(const SavedCommand& command) {
    return translatingErrors([&] {
        Lock lock(mutex_);
        std::error_code error;
        // An empty path, a path that is not a directory, or one that cannot be checked throws
        // before any tmux call.
        if (command.workingDirectory.empty() || !std::filesystem::is_directory(command.workingDirectory, error)) {
            throw TmuxError::invalidWorkingDirectory(command.workingDirectory);
        }
        ensureTerminalSessionForTerminal(command);
        if (!configuredTerminalSessionNames_.contains(command.sessionName())) {
            configureTerminalSession(command);
            configuredTerminalSessionNames_.insert(command.sessionName());
        }
        return attachConfiguration(command);
    });
}

// Builds the attach description from the executable's path and the session's attach arguments
// without running tmux, and throws when no executable is known.
TmuxTerminalConfiguration TmuxClient::attachConfiguration(const SavedCommand& command) const {
    if (!server_.executable()) throw TmuxError::executableMissing();
    std::string session = command.sessionName();
    return {command.id, session, server_.executable()->string(), TmuxClientCalls::attachArguments(session),
            command.workingDirectory};
}

std::map<Uuid, TmuxTerminalConfiguration> TmuxClient::attachConfigurations(const std::vector<SavedCommand>& commands) const {
    std::map<Uuid, TmuxTerminalConfiguration> configurations;
    // When two commands share an id, the later one is kept. The first throw from
    // attachConfiguration ends the loop with no map returned.
    for (const auto& command : commands) configurations.insert_or_assign(command.id, attachConfiguration(command));
    return configurations;
}

// Moves one client of the from session to the to session. That client is the one on clientTerminal
// when given, and otherwise the most recently active one.
void TmuxClient::switchTerminalClient(const TmuxTerminalConfiguration& from, const TmuxTerminalConfiguration& to,
                                      const std::optional<std::string>& clientTerminal) {
    translatingErrors([&] {
        Lock lock(mutex_);
        auto listing = server_.runChecked(TmuxClientCalls::listClients(from.sessionName));
        std::vector<TerminalClient> clients;
        for (const auto& line : listingLines(listing.output)) {
            if (auto client = TerminalClient::parse(line)) clients.push_back(*client);
        }
        auto chosen = clientTerminal ? clientOnTerminal(clients, *clientTerminal) : mostRecentlyActiveClient(clients);
        // This is also thrown when the requested terminal is not among the listed clients.
        if (!chosen) throw TmuxError::commandFailed("The terminal client is no longer attached.");
        server_.runChecked(TmuxClientCalls::switchClient(chosen->terminal, to.sessionName));
    });
}

}  // namespace tavrin
