#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/models/app_alert.h"
#include "app/models/command_edit.h"
#include "app/models/command_runtime_state.h"
#include "app/models/favicon_image.h"
#include "app/models/port_detection_window.h"
#include "app/models/terminal_scroll_buffer.h"
#include "app/models/tmux_terminal_configuration.h"
#include "app/services/clipboard.h"
#include "app/services/command_list_storage.h"
#include "app/services/completion_notifier.h"
#include "app/services/detected_ports_storage.h"
#include "app/services/favicon_lookup.h"
#include "app/services/git_branch_lookup.h"
#include "app/services/recent_command_store.h"
#include "app/services/tmux_control.h"
#include "app/viewmodels/async_task.h"
#include "app/viewmodels/command_run_control.h"
#include "app/viewmodels/main_loop_runtime.h"
#include "app/viewmodels/observed.h"
#include "core/application_paths.h"
#include "core/detected_endpoint.h"
#include "core/saved_command.h"
#include "core/timestamp.h"

namespace tavrin {

// The application's one view model of the saved commands and every command's
// live state. It lives on the main loop; views read its observed properties,
// connect to their signals and call its operations. Slow work runs in the
// background through the runtime and comes back to the main loop, so the state
// may have changed across every await: each step re-reads what it needs.
//
// Every task the model starts holds it strongly, so it outlives its tasks.
class CommandListModel : public std::enable_shared_from_this<CommandListModel>, public CommandRunControl {
public:
    using Commands = std::vector<SavedCommand>;
    using OptionalConfiguration = std::optional<TmuxTerminalConfiguration>;

    struct Services {
        std::shared_ptr<MainLoopRuntime> runtime;
        std::shared_ptr<CommandListStorage> store;
        std::shared_ptr<TmuxControl> tmuxClient;
        std::shared_ptr<DetectedPortsStorage> detectedPortsStore;
        std::shared_ptr<RecentCommandStore> recentCommandStore;
        std::shared_ptr<CompletionNotifier> completionNotifier;
        std::shared_ptr<Clipboard> clipboard;
        std::shared_ptr<FaviconLookup> faviconCache;
        std::shared_ptr<GitBranchLookup> gitBranchCache;
        // The wall clock of port detection, favicons and branches; none means
        // the system's.
        std::function<Timestamp()> clock;
    };

    static constexpr std::int64_t kOpenFileLimit = 65536;
    static constexpr std::chrono::milliseconds kScrollTick{8};
    static constexpr std::chrono::seconds kMarkTimeout{5};
    static constexpr std::chrono::seconds kMonitoringInterval{1};
    // The most of a run's log searched for announced ports in one pass.
    static constexpr std::uint64_t kPortDetectionLogBytes = 98'304;

    // Reads the recent list and the saved commands (blocking, before any
    // window exists). An unreadable list gives an empty one, silently, and
    // `commandsLoaded` stays false. Starts nothing.
    static std::shared_ptr<CommandListModel> create(ApplicationPaths paths, Services services);

    // The application's model over the real store, tmux client (found on this
    // machine, open-file limit 65536), port snapshots, notifier, favicon cache
    // (fresh for 900 s, retried after 30 s) and branch cache (folders
    // relocated every 30 s).
    static std::shared_ptr<CommandListModel> createForApplication(ApplicationPaths paths,
                                                                  std::shared_ptr<RecentCommandStore> recentCommandStore,
                                                                  std::shared_ptr<MainLoopRuntime> runtime,
                                                                  std::shared_ptr<Clipboard> clipboard);

    CommandListModel(const CommandListModel&) = delete;
    CommandListModel& operator=(const CommandListModel&) = delete;

    // Observed properties: the list in custom (stored) order, recent ids (most
    // recent first), the three run-state sets, the ports each running command
    // announced, the favicon and the git branch of each command, the alert
    // waiting to be shown, and whether the list came from a successful read.
    const Observed<Commands>& commands() const { return commands_; }
    const Observed<std::vector<Uuid>>& recentCommandIDs() const { return recentCommandIDs_; }
    const Observed<std::set<Uuid>>& runningCommandIDs() const { return runningCommandIDs_; }
    const Observed<std::set<Uuid>>& startingCommandIDs() const { return startingCommandIDs_; }
    const Observed<std::set<Uuid>>& stoppingCommandIDs() const { return stoppingCommandIDs_; }
    const Observed<std::map<Uuid, std::vector<DetectedEndpoint>>>& detectedEndpointsByCommandID() const {
        return detectedEndpointsByCommandID_;
    }
    const Observed<std::map<Uuid, FaviconImage>>& faviconImagesByCommandID() const { return faviconImagesByCommandID_; }
    const Observed<std::map<Uuid, std::string>>& gitBranchesByCommandID() const { return gitBranchesByCommandID_; }
    const Observed<std::optional<AppAlert>>& alert() const { return alert_; }
    const Observed<bool>& commandsLoaded() const { return commandsLoaded_; }

    // The alert presentation clears the alert when it is dismissed. Every
    // write notifies.
    void setAlert(std::optional<AppAlert> alert);

    // stopping, else starting, else running, else idle.
    app::CommandRuntimeState runtimeState(const SavedCommand& command) const override;

    const ApplicationPaths& paths() const { return paths_; }
    // The tmux client, for the terminal pane's own calls (switching the
    // attached client between sessions).
    TmuxControl& tmuxClient() { return *services_.tmuxClient; }
    // The notifier, whose clicks the application delegate routes.
    CompletionNotifier& completionNotifier() { return *services_.completionNotifier; }
    // Local changes of the list made in this process.
    std::int64_t revision() const { return revision_; }

    // Editing. add and update return false after an alert (the editor then
    // stays open); duplicate returns none after one. update takes the command
    // as the editor started from it and writes only the fields whose texts
    // the user changed; when another program deleted the command before the
    // save, nothing is written back and the save raises "Command not found".
    // deleteCommand tears the command's session and files down in the
    // background and removes it once that succeeded.
    bool add(const std::string& workingDirectory, const std::string& command, const std::string& alias);
    bool update(const SavedCommand& edited, const std::string& workingDirectory, const std::string& command,
                const std::string& alias);
    std::optional<SavedCommand> duplicate(const SavedCommand& command);
    void deleteCommand(const SavedCommand& command);
    // A drop at an insertion index of `commands` (counted before the move).
    // Only the first id text is used; anything not listed does nothing.
    void moveCommands(const std::vector<std::string>& idStrings, std::int64_t destination);
    // A drop onto the row of `target`: the dragged command takes its place.
    void moveCommands(const std::vector<std::string>& idStrings, const Uuid& target);
    // The ports a running command announced; none unless it is running.
    std::vector<std::int64_t> ports(const SavedCommand& command) const;
    // The command's own search, with its ports as extra values.
    bool matchesSearch(const std::string& query, const SavedCommand& command) const;

    // Run, stop and restart return at once; the tmux work runs in the
    // background and a failure becomes an alert. run is taken only from idle,
    // stop only from running (each shows its intermediate state until tmux
    // confirms it, 5 s pass or it fails); restart always, with no
    // intermediate state.
    void run(const SavedCommand& command) override;
    void stop(const SavedCommand& command) override;
    void restart(const SavedCommand& command) override;

    // The monitoring loop: a first pass that reports its failures, then a
    // quieter pass every second (measured from the end of the previous one)
    // until `cancellation` is cancelled. Only the sleep between passes is
    // cancelled: a pass under way finishes.
    Task<void> monitor(Cancellation cancellation);
    // The same for callers outside coroutines; `ended` (optional) runs on the
    // main loop once the loop has returned.
    void monitor(Cancellation cancellation, std::function<void()> ended);

    // Terminal operations. Clear and copy report their failure as an alert.
    void clearTerminal(const SavedCommand& command);
    void copyAllTerminal(const SavedCommand& command);
    // Wheel lines for a command's pane, coalesced: at most one tmux call in
    // flight, at least 8 ms apart, 120 lines at most each. 0 drops what is
    // pending for the command.
    void scrollTerminal(std::int64_t steps, const Uuid& commandID);
    // The attach command line: cached, else built without tmux for a session
    // known to exist, else made by tmux (creating the session). None after
    // the alert "Couldn’t open terminal".
    Task<OptionalConfiguration> terminalConfiguration(SavedCommand command);
    Task<OptionalConfiguration> terminalConfigurationForDisplay(SavedCommand command);
    // The same for callers outside coroutines; `done` runs on the main loop.
    void terminalConfigurationForDisplay(const SavedCommand& command,
                                         std::function<void(OptionalConfiguration)> done);

private:
    friend struct CommandListModelProbe;

    CommandListModel(ApplicationPaths paths, Services services);
    std::shared_ptr<CommandListModel> self() { return shared_from_this(); }

    void present(const std::string& title, const std::string& message);
    void presentError(const std::exception_ptr& error, const std::string& title);
    // Runs `work` in the background; what it threw, or null.
    Task<std::exception_ptr> attempt(std::function<void()> work);
    Timestamp now() const;
    // Inside a catch block: the caught failure's description as an alert.
    void presentCurrentError(const std::string& title);
    // Makes `call` on the tmux client in the background; a failure becomes an
    // alert titled `title` and gives none.
    template <class Result>
    Task<std::optional<Result>> reportingTmuxCall(std::function<Result(TmuxControl&)> call, std::string title);
    // The same for a call without a result: whether it succeeded.
    Task<bool> reportingTmuxCall(std::function<void(TmuxControl&)> call, std::string title);

    // Editing helpers.
    struct Definition {
        std::string workingDirectory;
        std::string command;
        std::optional<std::string> alias;
    };
    std::optional<Definition> validatedDefinition(const std::string& workingDirectory, const std::string& command,
                                                  const std::string& alias);
    std::optional<std::size_t> indexOf(const Uuid& id) const;
    AsyncTask deleteTask(std::shared_ptr<CommandListModel> self, SavedCommand command);
    // After a save: the alert for an edit whose command another program had
    // deleted (it is still listed here, but was not in what was written).
    void reportEditsOfDeletedCommands(const std::vector<Uuid>& updatedIDs, const Commands& written);
    void forgetCommandState(const Uuid& id);

    // Persisting: every local change raises the revision and queues its edit
    // (only what that change touched); saves run one at a time in revision
    // order, each applying every edit not yet saved to the list as stored
    // then (a failed save's edits go again, first, with the next one).
    void persist(CommandEdit edit);
    AsyncTask saveQueued(std::shared_ptr<CommandListModel> self);
    // One save: every edit up to `revision` not yet saved.
    Task<void> saveThrough(std::int64_t revision);
    // A list read from the store with the edits not yet saved applied on top,
    // so that a reload never reverts a pending local change.
    Commands withPendingEdits(Commands loaded) const;
    void setCommandsLoaded(bool loaded) { commandsLoaded_.set(loaded); }

    // Start and stop marks: an attempt id per accepted run or stop; a finish
    // naming an attempt only ends that attempt's mark, one naming none ends
    // any.
    Uuid beginStarting(const Uuid& commandID);
    Uuid beginStopping(const Uuid& commandID);
    void finishStarting(const Uuid& commandID, const std::optional<Uuid>& attemptID);
    void finishStopping(const Uuid& commandID, const std::optional<Uuid>& attemptID);
    void scheduleStartingTimeout(const Uuid& commandID, const Uuid& attemptID);
    void scheduleStoppingTimeout(const Uuid& commandID, const Uuid& attemptID);
    AsyncTask markTimeout(std::shared_ptr<CommandListModel> self, Uuid commandID, Uuid attemptID, bool starting);

    // Run, stop and restart.
    AsyncTask runTask(std::shared_ptr<CommandListModel> self, SavedCommand command, Uuid attemptID);
    AsyncTask stopTask(std::shared_ptr<CommandListModel> self, SavedCommand command, Uuid attemptID);
    AsyncTask restartTask(std::shared_ptr<CommandListModel> self, SavedCommand command);
    // After a start at `logOffset`: recent list, the run's time-out (when it
    // has an attempt), a fresh detection window and snapshot, and a refresh
    // that reports its failures.
    Task<void> afterStart(SavedCommand command, std::uint64_t logOffset, std::optional<Uuid> attemptID);
    void recordRecent(const Uuid& commandID);
    void forgetPorts(const Uuid& commandID);

    // The monitoring loop and its refreshers.
    Task<void> monitoringPass(bool first);
    Task<void> refreshCommandsFromStore(bool reportErrors);
    Task<void> refreshRuntimeState(bool reportErrors);
    Task<void> clearCachesForDestroyedSessions(std::set<Uuid> currentSessionCommandIDs, bool reportErrors);
    Task<void> restoreDetectedPorts(bool reportErrors);
    Task<void> refreshDetectedPorts();
    Task<void> refreshFavicons();
    // Branches come from files in folders the app does not own, which may
    // hang (a HEAD on a stalled mount): the pass starts the lookup and goes
    // on, and a lookup still under way is not joined by another.
    void startGitBranchRefresh();
    Task<void> refreshGitBranches();
    void applyFaviconData(const std::string& data, const Uuid& commandID);
    // Whether the command's window is still the one a refresher began with
    // (none when it began without one).
    bool windowUnchanged(const Uuid& commandID, const std::optional<PortDetectionWindow>& began) const;

    // Terminal helpers.
    AsyncTask clearTask(std::shared_ptr<CommandListModel> self, SavedCommand command);
    AsyncTask copyTask(std::shared_ptr<CommandListModel> self, SavedCommand command);
    AsyncTask drainScroll(std::shared_ptr<CommandListModel> self);
    // One tick of the drain; false once nothing was pending.
    Task<bool> drainScrollTick();
    Task<void> performTerminalScroll(std::int64_t steps, Uuid commandID);
    // Caches the attach lines of the listed commands with a session that have
    // none yet; one call, no tmux command, failures ignored.
    Task<void> warmAttachConfigurations(std::set<Uuid> sessionCommandIDs);

    // Constant members.
    const ApplicationPaths paths_;
    const Services services_;
    MainLoopRuntime& runtime_;

    // Observed state.
    Observed<Commands> commands_;
    Observed<std::vector<Uuid>> recentCommandIDs_;
    Observed<std::set<Uuid>> runningCommandIDs_;
    Observed<std::set<Uuid>> startingCommandIDs_;
    Observed<std::set<Uuid>> stoppingCommandIDs_;
    Observed<std::map<Uuid, std::vector<DetectedEndpoint>>> detectedEndpointsByCommandID_;
    Observed<std::map<Uuid, FaviconImage>> faviconImagesByCommandID_;
    Observed<std::map<Uuid, std::string>> gitBranchesByCommandID_;
    Observed<std::optional<AppAlert>> alert_;
    Observed<bool> commandsLoaded_{false};

    // Private state.
    std::int64_t revision_ = 0;
    struct PendingEdit {
        std::int64_t revision;
        CommandEdit edit;
    };
    std::deque<PendingEdit> pendingEdits_;   // not yet saved, in revision order
    std::deque<std::int64_t> queuedSaves_;   // revisions whose save has not run
    bool saving_ = false;
    std::optional<std::set<Uuid>> knownSessionCommandIDs_;
    std::map<Uuid, TmuxTerminalConfiguration> terminalConfigurationsByCommandID_;
    std::map<Uuid, Uuid> startingAttemptIDsByCommandID_;
    std::map<Uuid, Uuid> stoppingAttemptIDsByCommandID_;
    std::map<Uuid, PortDetectionWindow> portDetectionWindowsByCommandID_;
    std::map<Uuid, std::string> faviconDataByCommandID_;  // the bytes behind each shown image
    TerminalScrollBuffer scrollBuffer_;
    bool scrollTaskRunning_ = false;
    bool gitBranchRefreshRunning_ = false;
};

template <class Result>
Task<std::optional<Result>> CommandListModel::reportingTmuxCall(std::function<Result(TmuxControl&)> call,
                                                                std::string title) {
    std::optional<Result> result;
    try {
        auto calling = inBackground(runtime_, [tmux = services_.tmuxClient, call] { return call(*tmux); });
        result = co_await calling;
    } catch (...) {
        presentCurrentError(title);
    }
    co_return result;
}

}  // namespace tavrin
