// The monitoring queries of the application's tmux client, asked once a second
// for every command at once, and the removal of a deleted command's session
// and files.
#include "app/services/tmux_client.h"

#include "app/services/tmux_client_calls.h"
#include "app/services/tmux_client_listings.h"
#include "core/file_system.h"
#include "core/foreground_process_group.h"
#include "core/pane_foreground.h"
#include "core/tmux_calls.h"
#include "core/tmux_output.h"

namespace tavrin {

// Maps each given pid to the foreground process group of its terminal, from one ps run read by
// parseForegroundProcessGroups. A nonzero exit status gives an empty map, the same result as a
// thrown launch failure.
std::map<std::int32_t, std::int32_t> TmuxClient::foregroundProcessGroupsViaPS(const std::vector<std::int32_t>& processIDs) const {
    try {
        auto result = server_.launch("/bin/ps", TmuxClientCalls::foregroundProcessGroups(processIDs));
        if (result.status != 0) return {};
        return parseForegroundProcessGroups(result.output);
    } catch (const std::exception&) {
        return {};  // every command then looks idle
    }
}

// A command counts as running when a pane of its session has a terminal foreground group other
// than its shell's group. For example, a shell with pid 100 in group 100 and a ps tpgid of 205
// marks its session running, while a tpgid of 100 leaves it idle.
std::set<Uuid> TmuxClient::runningCommandIDs(const std::vector<SavedCommand>& commands) {
    return translatingErrors([&] {
        Lock lock(mutex_);
        if (!server_.executable()) throw TmuxError::executableMissing();
        auto listing = server_.run(TmuxClientCalls::listAllPanes());
        if (listing.status != 0) return std::set<Uuid>{};  // no server, no sessions
        std::vector<SessionPane> panes;
        for (const auto& line : listingLines(listing.output)) {
            // Lines that do not parse are dropped, which includes panes whose dead flag is not
            // "0".
            if (auto pane = SessionPane::parse(line)) panes.push_back(std::move(*pane));
        }
        // With no panes there is nothing to ask ps about, so ps is not run at all.
        if (panes.empty()) return std::set<Uuid>{};
        std::vector<std::int32_t> processIDs;
        for (const auto& pane : panes) processIDs.push_back(pane.pane.processID);
        // One ps run for all panes, whatever their number.
        auto foregroundGroups = foregroundProcessGroupsViaPS(processIDs);
        std::set<std::string> runningSessions;
        for (const auto& pane : panes) {
            auto found = foregroundGroups.find(pane.pane.processID);
            if (found == foregroundGroups.end()) continue;
            std::int32_t foreground = found->second;
            // A value below 2 on either side never marks a session running.
            std::int32_t shell = processGroup(pane.pane.processID);
            if (foreground >= 2 && shell >= 2 && foreground != shell) runningSessions.insert(pane.sessionName);
        }
        std::set<Uuid> running;
        for (const auto& command : commands) {
            if (runningSessions.contains(command.sessionName())) running.insert(command.id);
        }
        return running;
    });
}

// Returns the given commands whose session tmux lists. In the same pass it cuts
// configuredTerminalSessionNames_ down to those sessions, so a session that vanished is configured
// anew by terminalConfiguration.
std::set<Uuid> TmuxClient::existingSessionCommandIDs(const std::vector<SavedCommand>& commands) {
    return translatingErrors([&] {
        Lock lock(mutex_);
        if (!server_.executable()) throw TmuxError::executableMissing();
        auto listing = server_.run(TmuxClientCalls::listSessions());
        if (listing.status != 0) return std::set<Uuid>{};  // the cache stays as it is
        auto lines = listingLines(listing.output);
        std::set<std::string> existing(lines.begin(), lines.end());
        std::set<std::string> stillConfigured;
        std::set<Uuid> ids;
        for (const auto& command : commands) {
            std::string session = command.sessionName();
            if (!existing.contains(session)) continue;
            ids.insert(command.id);
            if (configuredTerminalSessionNames_.contains(session)) stillConfigured.insert(session);
        }
        // Sessions that are gone, or that belong to no command in this list, drop out of the
        // configured set here.
        configuredTerminalSessionNames_ = std::move(stillConfigured);
        return ids;
    });
}

// Stops a foreground job first, then kills the session if tmux still has it, forgets its
// configured state and deletes the command's four files, all under the one lock.
void TmuxClient::removeArtifacts(const SavedCommand& command) {
    translatingErrors([&] {
        Lock lock(mutex_);
        std::string session = command.sessionName();
        if (hasForegroundProcess(command)) {
            stopLocked(command);
            pause(lock, kRemovalPause);  // lets the job handle SIGTERM before its session goes
        }
        bool exists = false;
        try {
            exists = server_.run(TmuxCalls::hasSession(session)).status == 0;
        } catch (const std::exception&) {
            exists = false;  // no tmux, or it cannot start: nothing to kill
        }
        if (exists) server_.run(TmuxCalls::killSession(session));
        // The name is erased whether or not the session existed, so a session recreated under this
        // name is configured again.
        configuredTerminalSessionNames_.erase(session);
        for (const auto& file : {paths_.logFile(command), paths_.runnerFile(command), paths_.faviconFile(command.id),
                                 paths_.detectedPortsFile(command)}) {
            removeFileIfPresent(file);
        }
    });
}

}  // namespace tavrin
