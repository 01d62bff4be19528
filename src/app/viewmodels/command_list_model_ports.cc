/*
 * Finds and keeps the network endpoints of running commands. restoreDetectedPorts loads saved
 * snapshots for running commands that show no endpoints yet. refreshDetectedPorts searches each
 * open detection window's log tail, or the terminal capture when the window has no log offset,
 * merges the result and saves what changed. Both do their store and file work in one background
 * trip, then use windowUnchanged to check that the command's window is still the one they began
 * with before writing to the maps, so a run, restart or stop that happened meanwhile takes
 * precedence.
 */
#include "app/utilities/log_tail_reader.h"
#include "app/utilities/terminal_port_detector.h"
#include "app/viewmodels/command_list_model.h"

namespace tavrin {

// Both absent, or both present and equal. Example: began is nullopt but a window was added
// meanwhile, so the result is false.
bool CommandListModel::windowUnchanged(const Uuid& commandID, const std::optional<PortDetectionWindow>& began) const {
    auto current = portDetectionWindowsByCommandID_.find(commandID);
    if (current == portDetectionWindowsByCommandID_.end()) return !began;
    return began && current->second == *began;
}

Task<void> CommandListModel::restoreDetectedPorts(bool reportErrors) {
    struct Restore {
        SavedCommand command;
        std::optional<PortDetectionWindow> window;  // as it was when the pass began
        std::optional<DetectedPortsSnapshot> snapshot;
        std::exception_ptr failure;
    };
    std::vector<Restore> restores;
    for (const auto& command : commands_.get()) {
        if (!runningCommandIDs_.get().contains(command.id)) continue;
        // Only running commands that show no endpoints yet; the current window is captured so a
        // replacement can be noticed afterwards.
        if (detectedEndpointsByCommandID_.get().contains(command.id)) continue;
        std::optional<PortDetectionWindow> window;
        if (auto found = portDetectionWindowsByCommandID_.find(command.id); found != portDetectionWindowsByCommandID_.end()) {
            window = found->second;
        }
        restores.push_back({command, std::move(window), std::nullopt, nullptr});
    }
    if (restores.empty()) co_return;

    auto loading = attempt([ports = services_.detectedPortsStore, &restores] {
        for (auto& restore : restores) {
            try {
                restore.snapshot = ports->load(restore.command);
            } catch (...) {
                restore.failure = std::current_exception();
                // A snapshot that cannot be read would fail every pass.
                try {
                    ports->remove(restore.command);
                } catch (...) {
                }
            }
        }
    });
    co_await loading;

    for (auto& restore : restores) {
        const Uuid& id = restore.command.id;
        if (restore.failure) {
            // Reported on the first pass only; the unreadable snapshot was removed if it could be,
            // so later passes normally find none.
            if (reportErrors) presentError(restore.failure, "Couldn’t restore detected ports");
            continue;
        }
        if (!restore.snapshot) continue;
        // A run or restart meanwhile has a window of its own, which an older
        // snapshot must not replace.
        if (!windowUnchanged(id, restore.window) || detectedEndpointsByCommandID_.get().contains(id)) continue;
        // Built from the snapshot alone. A window with no endpoints is still stored, but nothing
        // is shown for it.
        auto window = PortDetectionWindow::make(std::nullopt, restore.snapshot);
        if (!window.endpoints.empty()) {
            detectedEndpointsByCommandID_.modify([&](auto& map) { map[id] = window.endpoints; });
        }
        portDetectionWindowsByCommandID_[id] = std::move(window);
    }
}

Task<void> CommandListModel::refreshDetectedPorts() {
    struct Search {
        SavedCommand command;
        std::filesystem::path log;
        PortDetectionWindow window;
        bool stored = false;  // the window was in the map (else made for this pass)
        std::vector<DetectedEndpoint> found;
    };
    Timestamp at = now();
    std::vector<Search> searches;
    for (const auto& command : commands_.get()) {
        if (!runningCommandIDs_.get().contains(command.id)) continue;
        // A command with no stored window is searched with a default one for this pass.
        Search search{command, {}, {}, false, {}};
        if (auto found = portDetectionWindowsByCommandID_.find(command.id); found != portDetectionWindowsByCommandID_.end()) {
            search.window = found->second;
            search.stored = true;
        }
        // A closed window is not searched again; the endpoints already shown stay.
        if (search.window.isClosed(at)) continue;
        if (search.window.logOffset) search.log = services_.tmuxClient->logURL(command);
        searches.push_back(std::move(search));
    }
    if (searches.empty()) co_return;

    // Reading and searching in the background; the log is read afresh from
    // the run's start every pass.
    auto searching = attempt([tmux = services_.tmuxClient, &searches] {
        for (auto& search : searches) {
            std::string text;
            if (search.window.logOffset) {
                // Reads at most kPortDetectionLogBytes, starting at the run's log offset.
                text = LogTailReader::read(search.log, *search.window.logOffset, kPortDetectionLogBytes);
            } else {
                try {
                    text = tmux->captureTerminal(search.command);
                } catch (...) {
                    // Nothing found in this pass; the next one tries again.
                }
            }
            search.found = TerminalPortDetector::endpoints(text);
        }
    });
    co_await searching;

    struct Save {
        SavedCommand command;
        DetectedPortsSnapshot snapshot;
    };
    std::vector<Save> saves;
    for (auto& search : searches) {
        const Uuid& id = search.command.id;
        // Results for a window that a run, restart or stop has replaced or
        // removed meanwhile are dropped.
        if (!runningCommandIDs_.get().contains(id)) continue;
        // A search that made its own window expects none in the map; one that read its window from
        // the map expects that same window.
        if (!windowUnchanged(id, search.stored ? std::optional(search.window) : std::nullopt)) continue;
        auto merged = search.window.merged(search.found);
        // Nothing new: the window is still written back, so a command that had none now has a
        // stored window.
        if (merged == search.window.endpoints) {
            portDetectionWindowsByCommandID_[id] = std::move(search.window);
            continue;
        }
        // record stamps the merged endpoints with this pass's time before the window goes back
        // into the map.
        search.window.record(merged, at);
        detectedEndpointsByCommandID_.modify([&](auto& map) { map[id] = merged; });
        saves.push_back({search.command, DetectedPortsSnapshot(merged, at, search.window.logOffset)});
        portDetectionWindowsByCommandID_[id] = std::move(search.window);
    }
    if (saves.empty()) co_return;

    std::vector<std::exception_ptr> failures(saves.size());
    // saves is copied into the closure; failures is filled by index, so each failure stays matched
    // to its command.
    auto saving = attempt([ports = services_.detectedPortsStore, saves, &failures] {
        for (std::size_t i = 0; i < saves.size(); ++i) {
            try {
                ports->save(saves[i].snapshot, saves[i].command);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    });
    co_await saving;
    // Reported on every pass: the endpoints stay shown all the same.
    for (const auto& failure : failures) {
        if (failure) presentError(failure, "Couldn’t save detected ports");
    }
}

}  // namespace tavrin
