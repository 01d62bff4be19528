/*
 * Inspects and stops what runs in front of a tmux session's panes. Pane lines from a tmux listing
 * are parsed into PaneProcess values, and each pane's foreground process group is compared with
 * its shell's group; a group that differs counts as a running command. hasForegroundProcess and
 * waitForForegroundProcessToExit test for such a group, while signalForegroundProcessGroups sends
 * it SIGTERM.
 */
#include "core/pane_foreground.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include "core/foreground_process_group.h"
#include "core/pane_process.h"
#include "core/tmux_calls.h"
#include "core/tmux_output.h"

namespace tavrin {
namespace {

// Signal 0 delivers nothing. EPERM means the group exists but cannot be signalled by this process,
// so only other errors, such as ESRCH, count as gone.
bool groupExists(std::int32_t group) { return ::kill(-group, 0) == 0 || errno == EPERM; }

}  // namespace

bool hasForegroundProcess(const TmuxServer& server, const std::string& session, ForegroundGroupProbe probe) {
    CommandRuntimeProcessResult listing;
    try {
        listing = server.run(TmuxCalls::listPanesWithState(session));
    } catch (const std::exception&) {
        return false;
    }
    if (listing.status != 0) return false;
    return anyLivePaneHasForegroundProcess(listingLines(listing.output), server, probe);
}

bool anyLivePaneHasForegroundProcess(const std::vector<std::string>& paneLines, const TmuxServer& server,
                                     ForegroundGroupProbe probe) {
    for (const auto& line : paneLines) {
        auto pane = PaneProcess::parseLivePane(line);
        if (!pane) continue;
        std::int32_t foreground = foregroundProcessGroup(pane->processID, server);
        std::int32_t shell = processGroup(pane->processID);
        // Values below 2 never count, and a foreground group equal to the shell's means the shell
        // itself is in front.
        if (foreground < 2 || shell < 2 || foreground == shell) continue;
        if (probe == ForegroundGroupProbe::signalZero && !groupExists(foreground)) continue;
        return true;
    }
    return false;
}

void signalForegroundProcessGroups(const TmuxServer& server, const std::string& session,
                                   const std::function<void()>& beforeSignalling) {
    auto listing = server.runChecked(TmuxCalls::listPanes(session));
    std::vector<PaneProcess> panes;
    for (const auto& line : listingLines(listing.output)) {
        if (auto pane = PaneProcess::parsePane(line)) panes.push_back(*pane);
    }
    // This throws before beforeSignalling runs, so the callback is skipped when there is no pane
    // to signal.
    if (panes.empty()) throw CommandRuntimeError::signalFailed("tmux returned no panes for the session.");
    if (beforeSignalling) beforeSignalling();
    bool signalled = false;
    for (const auto& pane : panes) {
        std::int32_t foreground = foregroundProcessGroup(pane.processID, server);
        std::int32_t shell = processGroup(pane.processID);
        // Requiring at least 2 keeps kill(-foreground) from receiving -1 or 0, which would signal
        // every permitted process or the caller's own group.
        if (foreground < 2 || foreground == shell) continue;
        // The first failed kill throws at once, and later panes are not signalled.
        if (::kill(-foreground, SIGTERM) != 0) throw CommandRuntimeError::signalFailed(std::strerror(errno));
        signalled = true;
    }
    if (!signalled) throw CommandRuntimeError::signalFailed("No foreground process group was available.");
}

void waitForForegroundProcessToExit(const std::function<bool()>& hasForegroundProcess, const std::function<void()>& pause) {
    for (int attempt = 0; attempt < 80; ++attempt) {
        if (!hasForegroundProcess()) return;
        pause();
    }
    throw CommandRuntimeError::commandFailed("The running process did not stop in time to restart.");
}

}  // namespace tavrin
