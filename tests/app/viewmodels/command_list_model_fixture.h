// Fakes of the command list model's services, a probe into its private
// steps, and a fixture that drives the model on a manual runtime.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/services/command_store_adapter.h"
#include "app/services/detected_ports_store_adapter.h"
#include "app/services/tmux_error.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/manual_main_loop_runtime.h"
#include "core/file_error.h"
#include "support/temp_dir.h"

namespace tavrin {

// The model's private steps that the operations of other features drive.
struct CommandListModelProbe {
    // Held by reference; a probe is only usable while the fixture's current model lives.
    CommandListModel& model;

    // These forward straight to the private members of the same names; the probe adds no logic of
    // its own.
    Uuid beginStarting(const Uuid& id) { return model.beginStarting(id); }
    Uuid beginStopping(const Uuid& id) { return model.beginStopping(id); }
    void finishStarting(const Uuid& id, std::optional<Uuid> attempt) { model.finishStarting(id, attempt); }
    void finishStopping(const Uuid& id, std::optional<Uuid> attempt) { model.finishStopping(id, attempt); }
    void scheduleStartingTimeout(const Uuid& id, const Uuid& attempt) { model.scheduleStartingTimeout(id, attempt); }
    void scheduleStoppingTimeout(const Uuid& id, const Uuid& attempt) { model.scheduleStoppingTimeout(id, attempt); }
    // These write the model's observed properties directly, bypassing the monitoring that normally
    // fills them.
    void setRunning(std::set<Uuid> ids) { model.runningCommandIDs_.set(std::move(ids)); }
    void setEndpoints(std::map<Uuid, std::vector<DetectedEndpoint>> endpoints) {
        model.detectedEndpointsByCommandID_.set(std::move(endpoints));
    }
    void setBranches(std::map<Uuid, std::string> branches) { model.gitBranchesByCommandID_.set(std::move(branches)); }
    void setFavicons(std::map<Uuid, FaviconImage> images) { model.faviconImagesByCommandID_.set(std::move(images)); }
    // A plain optional, not an observed property, so setting it notifies nobody.
    void setKnownSessions(std::optional<std::set<Uuid>> ids) { model.knownSessionCommandIDs_ = std::move(ids); }
    const std::optional<std::set<Uuid>>& knownSessions() const { return model.knownSessionCommandIDs_; }
    const std::map<Uuid, TmuxTerminalConfiguration>& cachedConfigurations() const {
        return model.terminalConfigurationsByCommandID_;
    }
    // Runs the model's warm-up detached; tests must run the runtime to see it finish.
    void warm(std::set<Uuid> ids) { startDetached(model.warmAttachConfigurations(std::move(ids))); }
    std::vector<SavedCommand> withPendingEdits(std::vector<SavedCommand> loaded) const {
        return model.withPendingEdits(std::move(loaded));
    }
    const TerminalScrollBuffer& scrollBuffer() const { return model.scrollBuffer_; }
    std::optional<PortDetectionWindow> window(const Uuid& id) const {
        auto found = model.portDetectionWindowsByCommandID_.find(id);
        if (found == model.portDetectionWindowsByCommandID_.end()) return std::nullopt;
        return found->second;
    }
    std::size_t windowCount() const { return model.portDetectionWindowsByCommandID_.size(); }
    // One pass of the monitoring loop, and the runtime refresh alone.
    void pass(bool first) { startDetached(model.monitoringPass(first)); }
    void refreshRuntimeState(bool reportErrors, std::function<void()> done = [] {}) {
        // `done` runs after the detached refresh ends; by default it does nothing.
        startDetached(model.refreshRuntimeState(reportErrors), std::move(done));
    }
    std::optional<std::string> faviconData(const Uuid& id) const {
        auto found = model.faviconDataByCommandID_.find(id);
        if (found == model.faviconDataByCommandID_.end()) return std::nullopt;
        return found->second;
    }
    // Edits whose save has not succeeded yet, and whether a save runs.
    bool saving() const { return model.saving_ || !model.pendingEdits_.empty(); }
};

}  // namespace tavrin

namespace tavrin::testing {

// Holds the callers of `pass` until the test releases it (bounded: 10 s).
class Gate {
public:
    // Closes the gate; only callers arriving later are held, not ones already past it.
    void hold() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    // Changes state under the lock and notifies after leaving it, so woken waiters can take the
    // lock at once.
    void release() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    // Counts itself as waiting and wakes `waitForCaller` before blocking, so a test can see a held
    // caller. After 10 s it goes on even if never released, so a missing release slows a test
    // instead of hanging it.
    void pass() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(10), [&] { return open_; });
        --waiting_;
    }
    // Waits until a caller is held at the gate.
    bool waitForCaller() {
        std::unique_lock lock(mutex_);
        // False if no caller arrived within 10 s.
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waiting_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    // Open by default: a gate that was never held lets every call straight through.
    bool open_ = true;
    int waiting_ = 0;
};

// The saved list in memory; records each save's revision and edits.
class FakeCommandStorage : public CommandListStorage {
public:
    // Set freely before the model runs; once background calls may be running, use setDisk and
    // onDisk, which take the lock.
    std::vector<SavedCommand> disk;
    // Both get one entry per save attempt, failed ones included, since they are pushed before
    // `failSave` is checked.
    std::vector<std::int64_t> savedRevisions;
    std::vector<std::size_t> editsPerSave;
    // When set, load throws a corrupt-file error after `loads` has already been incremented.
    bool failLoad = false;
    bool failSave = false;
    Gate saveGate;
    // Holds a load after it has read the list, before it returns it.
    Gate loadGate;
    int loads = 0;

    std::vector<SavedCommand> load() override {
        std::vector<SavedCommand> read;
        {
            std::lock_guard lock(mutex_);
            ++loads;
            if (failLoad) throw FileError(FileError::Code::readCorrupt, "commands.json", "The file is corrupt.");
            read = disk;
        }
        // Waits outside the lock, so a held load blocks neither setDisk, save nor onDisk.
        loadGate.pass();
        return read;
    }
    void setDisk(std::vector<SavedCommand> list) {
        std::lock_guard lock(mutex_);
        disk = std::move(list);
    }
    // Waits at saveGate before taking the lock. It applies each edit to `disk` in order and
    // returns the whole new list. With `failSave` set, the attempt is recorded but no edit is
    // applied.
    std::vector<SavedCommand> save(const std::vector<CommandEdit>& edits, std::int64_t revision) override {
        saveGate.pass();
        std::lock_guard lock(mutex_);
        savedRevisions.push_back(revision);
        editsPerSave.push_back(edits.size());
        if (failSave) throw FileError(FileError::Code::writeNoPermission, "commands.json", "No permission.");
        for (const auto& edit : edits) edit.apply(disk);
        return disk;
    }
    std::vector<SavedCommand> onDisk() {
        std::lock_guard lock(mutex_);
        return disk;
    }

private:
    std::mutex mutex_;
};

// Records every call; a call named in `failures` throws that error.
class FakeTmuxControl : public TmuxControl {
public:
    // Keyed by the method name as recorded in calls(). The function runs after the call is
    // recorded, so a failing call still counts.
    std::map<std::string, std::function<void()>> failures;
    // `gates["x"]` from a test inserts an open gate, which holds callers only once hold() is
    // called on it.
    std::map<std::string, Gate> gates;
    // Returned by both capture calls; the favicon tests expect endpoints to be parsed from it.
    std::string capturedText = "line one\nline two\n";
    // What the monitoring queries answer, start's and restart's log offset,
    // and the folder of the commands' logs.
    std::set<Uuid> running;
    std::set<Uuid> sessions;
    std::uint64_t logOffset = 0;
    std::filesystem::path logFolder = "/logs";

    // Sessions default to the running set unless given separately, such as a session whose command
    // is no longer running.
    void setRunning(std::set<Uuid> ids, std::optional<std::set<Uuid>> sessionIDs = std::nullopt) {
        std::lock_guard lock(mutex_);
        sessions = sessionIDs ? *sessionIDs : ids;
        running = std::move(ids);
    }

    // Returns a copy taken under the lock, so tests read a steady snapshot while background calls
    // go on.
    std::vector<std::string> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::pair<std::int64_t, Uuid>> scrolls() {
        std::lock_guard lock(mutex_);
        return scrolls_;
    }
    std::size_t count(const std::string& name) {
        auto all = calls();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), name));
    }

    // The comma operator records the call and passes its gate and failure first, then returns the
    // configured log offset.
    std::uint64_t start(const SavedCommand&) override { return enter("start"), offset(); }
    void stop(const SavedCommand&) override { enter("stop"); }
    std::uint64_t restart(const SavedCommand&) override { return enter("restart"), offset(); }
    void clearTerminal(const SavedCommand&) override { enter("clearTerminal"); }
    // The gate and failure come before the scroll is recorded, so a failing scroll leaves no entry
    // in scrolls().
    void scrollTerminal(std::int64_t lines, const SavedCommand& command) override {
        enter("scrollTerminal");
        std::lock_guard lock(mutex_);
        scrolls_.emplace_back(lines, command.id);
    }
    std::string captureTerminal(const SavedCommand&) override {
        enter("captureTerminal");
        std::lock_guard lock(mutex_);
        return capturedText;
    }
    std::string captureAllTerminal(const SavedCommand&) override { return enter("captureAllTerminal"), capturedText; }
    TmuxTerminalConfiguration terminalConfiguration(const SavedCommand& command) override {
        enter("terminalConfiguration");
        return configurationFor(command);
    }
    TmuxTerminalConfiguration attachConfiguration(const SavedCommand& command) override {
        enter("attachConfiguration");
        return configurationFor(command);
    }
    std::map<Uuid, TmuxTerminalConfiguration> attachConfigurations(const std::vector<SavedCommand>& commands) override {
        enter("attachConfigurations");
        std::map<Uuid, TmuxTerminalConfiguration> all;
        for (const auto& command : commands) all[command.id] = configurationFor(command);
        return all;
    }
    void switchTerminalClient(const TmuxTerminalConfiguration&, const TmuxTerminalConfiguration&,
                              const std::optional<std::string>& = std::nullopt) override {
        enter("switchTerminalClient");
    }
    std::set<Uuid> runningCommandIDs(const std::vector<SavedCommand>&) override {
        enter("runningCommandIDs");
        std::lock_guard lock(mutex_);
        return running;
    }
    std::set<Uuid> existingSessionCommandIDs(const std::vector<SavedCommand>&) override {
        enter("existingSessionCommandIDs");
        std::lock_guard lock(mutex_);
        return sessions;
    }
    void removeArtifacts(const SavedCommand&) override { enter("removeArtifacts"); }
    // Not recorded as a call; it builds logFolder/<id>.log, and the fixture points logFolder at
    // the application's logs directory.
    std::filesystem::path logURL(const SavedCommand& command) const override {
        return logFolder / (command.id.string() + ".log");
    }

    // Built only from the command's id, session name and folder, so repeated calls for one command
    // give equal configurations.
    static TmuxTerminalConfiguration configurationFor(const SavedCommand& command) {
        return TmuxTerminalConfiguration{command.id, command.sessionName(), "/usr/bin/tmux",
                                         {"-L", "tavrin", "attach-session", "-t", command.sessionName()},
                                         command.workingDirectory};
    }

private:
    std::uint64_t offset() {
        std::lock_guard lock(mutex_);
        return logOffset;
    }
    // Records the call and looks up its gate and failure under the lock, then waits and throws
    // outside it. A held or failing call therefore does not block other calls or snapshots. The
    // gate pointer stays valid because std::map nodes do not move when entries are added.
    void enter(const std::string& name) {
        std::function<void()> failure;
        Gate* gate = nullptr;
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(name);
            if (auto found = failures.find(name); found != failures.end()) failure = found->second;
            if (auto found = gates.find(name); found != gates.end()) gate = &found->second;
        }
        if (gate) gate->pass();
        if (failure) failure();
    }

    std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::pair<std::int64_t, Uuid>> scrolls_;
};

// Port snapshots in "Ports" through the real store; a call named in
// `failures` throws.
class FakeDetectedPortsStorage : public DetectedPortsStorage {
public:
    // Wraps the real adapter over the test's paths, so snapshots land in real files.
    explicit FakeDetectedPortsStorage(const ApplicationPaths& paths) : store_(paths) {}
    std::set<std::string> failures;

    std::optional<DetectedPortsSnapshot> load(const SavedCommand& command) override {
        fail("load");
        return store_.load(command);
    }
    void save(const DetectedPortsSnapshot& snapshot, const SavedCommand& command) override {
        fail("save");
        store_.save(snapshot, command);
    }
    void remove(const SavedCommand& command) override {
        fail("remove");
        store_.remove(command);
    }

private:
    // Throws before delegating, so a failing call leaves the files as they were.
    void fail(const std::string& name) {
        std::lock_guard lock(mutex_);
        if (failures.contains(name)) throw FileError(FileError::Code::writeNoPermission, "Ports", "No permission.");
    }
    std::mutex mutex_;
    DetectedPortsStoreAdapter store_;
};

// Answers with the bytes the test sets; records what it was asked.
class FakeFaviconLookup : public FaviconLookup {
public:
    std::map<Uuid, std::string> icons;      // answered by favicon()
    std::map<Uuid, std::string> changed;    // drained by the next pass
    std::set<Uuid> removed;                 // drained by the next pass
    // Every favicon() call in order, with the endpoints it was given.
    std::vector<std::pair<Uuid, std::vector<DetectedEndpoint>>> asked;
    // The running set of each retainCommands call; the first argument is ignored.
    std::vector<std::set<Uuid>> retainedRunning;

    void retainCommands(const std::set<Uuid>&, const std::set<Uuid>& runningIDs) override {
        std::lock_guard lock(mutex_);
        retainedRunning.push_back(runningIDs);
    }
    std::optional<std::string> favicon(const Uuid& id, const std::vector<DetectedEndpoint>& endpoints,
                                       Timestamp) override {
        std::lock_guard lock(mutex_);
        asked.emplace_back(id, endpoints);
        // Commands with no icon set get nothing.
        if (auto found = icons.find(id); found != icons.end()) return found->second;
        return std::nullopt;
    }
    // std::exchange returns the queued entries and leaves the queue empty, so each queued change
    // reaches one pass only.
    std::map<Uuid, std::string> consumeChangedFavicons() override {
        std::lock_guard lock(mutex_);
        return std::exchange(changed, {});
    }
    std::set<Uuid> consumeRemovedFaviconCommandIDs() override {
        std::lock_guard lock(mutex_);
        return std::exchange(removed, {});
    }

private:
    std::mutex mutex_;
};

// Folder text to branch, as the test sets it; `gate` holds a lookup as a
// stalled file system would.
class FakeGitBranchLookup : public GitBranchLookup {
public:
    std::map<std::string, std::string> branchesByFolder;
    // Atomic because the test thread reads it while a lookup may be waiting in the gate on another
    // thread.
    std::atomic<int> calls{0};
    Gate gate;
    // Counts before waiting, so a hung lookup is already counted. Each directory is matched
    // exactly; those without an entry are left out of the answer.
    std::map<std::string, std::string> branches(const std::vector<std::string>& directories, Timestamp) override {
        ++calls;
        gate.pass();
        std::map<std::string, std::string> answer;
        for (const auto& directory : directories) {
            if (auto found = branchesByFolder.find(directory); found != branchesByFolder.end()) answer.insert(*found);
        }
        return answer;
    }
};

class FakeClipboard : public Clipboard {
public:
    std::optional<std::string> text;
    int writes = 0;
    // Keeps the last text and counts every write, including repeats of the same text.
    void setText(const std::string& newText) override {
        text = newText;
        ++writes;
    }
};

// Counts the notifications of one observed property.
class ChangeCounter {
public:
    // Connects on construction, so only notifications after it is built are counted.
    template <class Value>
    explicit ChangeCounter(const Observed<Value>& property)
        : connection_(property.signalChanged().connect([this] { ++count_; })) {}
    // Disconnects so the lambda, which captures `this`, cannot run after the counter is gone.
    ~ChangeCounter() { connection_.disconnect(); }
    // Not copyable: a copy would share a connection that increments the original's count.
    ChangeCounter(const ChangeCounter&) = delete;
    ChangeCounter& operator=(const ChangeCounter&) = delete;
    int count() const { return count_; }

private:
    int count_ = 0;
    sigc::connection connection_;
};

// A model on a manual runtime over fakes, or over a real store in a folder
// of the test's own (with HOME there too).
class CommandListModelTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnvironment environment;
    // Declared after `dir`, so the temp folder exists before paths are built from it.
    ApplicationPaths paths{dir / "data"};
    std::shared_ptr<ManualMainLoopRuntime> runtime = std::make_shared<ManualMainLoopRuntime>();
    std::shared_ptr<FakeCommandStorage> storage = std::make_shared<FakeCommandStorage>();
    std::shared_ptr<FakeTmuxControl> tmux = std::make_shared<FakeTmuxControl>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<FakeDetectedPortsStorage> ports = std::make_shared<FakeDetectedPortsStorage>(paths);
    std::shared_ptr<FakeFaviconLookup> favicons = std::make_shared<FakeFaviconLookup>();
    std::shared_ptr<FakeGitBranchLookup> branches = std::make_shared<FakeGitBranchLookup>();
    // Created in the constructor, after HOME has been pointed into the temp folder.
    std::shared_ptr<SettingsStore> settings;
    // The wall clock starts at this time and moves with the runtime's fake clock.
    static constexpr double kClockStart = 800'000'000;
    // Declared after the fakes it uses, so members are destroyed with the model first.
    std::shared_ptr<CommandListModel> model;

    // HOME is set to dir/home before any model exists, so a "~" in folder text resolves inside the
    // test's own folder.
    CommandListModelTest() {
        environment.set("HOME", (dir / "home").string());
        std::filesystem::create_directories(dir / "home");
        std::filesystem::create_directories(folder());
        settings = std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, dir / "settings.json");
        // Logs go under the test's data folder instead of the fake's default.
        tmux->logFolder = paths.logsDirectory();
    }
    ~CommandListModelTest() override {
        // Held calls must end before the runtime joins their threads.
        storage->saveGate.release();
        storage->loadGate.release();
        for (auto& [name, gate] : tmux->gates) gate.release();
        branches->gate.release();
        // Drains queued main-loop work after every gate is open.
        if (runtime) runtime->runUntilIdle();
    }

    // Its name holds a space and single quotes, and every command made by command() uses it as its
    // folder.
    std::filesystem::path folder() const { return dir / "work 'dir'"; }

    // Every model gets the same fakes; only the command store differs between the fake and
    // real-store variants.
    CommandListModel::Services services(std::shared_ptr<CommandListStorage> store) {
        CommandListModel::Services s;
        s.runtime = runtime;
        s.store = std::move(store);
        s.tmuxClient = tmux;
        s.recentCommandStore = std::make_shared<RecentCommandStore>(settings);
        s.completionNotifier = std::make_shared<CompletionNotifier>();
        s.clipboard = clipboard;
        s.detectedPortsStore = ports;
        s.faviconCache = favicons;
        s.gitBranchCache = branches;
        // Captures the runtime pointer by value, so the clock stays valid for as long as the model
        // keeps it. After a one-second advance it reads kClockStart + 1.
        s.clock = [runtime = runtime] { return Timestamp(kClockStart + runtime->uptimeSeconds()); };
        return s;
    }
    // Replaces any earlier model; probe() and the helpers always use the current one.
    CommandListModel& makeModel() {
        model = CommandListModel::create(paths, services(storage));
        return *model;
    }
    CommandListModel& makeModelOverRealStore() {
        model = CommandListModel::create(paths, services(std::make_shared<CommandStoreAdapter>(paths)));
        return *model;
    }
    CommandListModelProbe probe() { return CommandListModelProbe{*model}; }
    Timestamp wallClock() const { return Timestamp(kClockStart + runtime->uptimeSeconds()); }

    // A fresh random id and the real current time on each call, so two commands with the same name
    // are still distinct.
    SavedCommand command(const std::string& name) const {
        return SavedCommand::make(Uuid::random(), name, folder().string(), "echo " + name, Timestamp::now());
    }
    std::vector<SavedCommand> commands(std::initializer_list<const char*> names) const {
        std::vector<SavedCommand> list;
        for (const char* name : names) list.push_back(command(name));
        return list;
    }
    std::string aliases(const std::vector<SavedCommand>& list) const {
        std::string out;
        // A missing alias shows as "?", so no alias is still visible in the string.
        for (const auto& c : list) out += c.alias.value_or("?");
        return out;
    }
    std::string shown() const { return aliases(model->commands().get()); }
    // Reads the store file straight from disk, bypassing the model.
    std::vector<SavedCommand> realDisk() const { return CommandStore::loadSynchronously(paths); }
    std::optional<std::pair<std::string, std::string>> alertTexts() const {
        const auto& alert = model->alert().get();
        if (!alert) return std::nullopt;
        return std::make_pair(alert->title, alert->message);
    }
    // A failure is recorded for the test, but the ASSERT only returns from this helper, so the
    // test body continues.
    void idle() { ASSERT_TRUE(runtime->runUntilIdle()); }
    // Runs main-loop work until `condition` holds, also while a background
    // call is held at a gate (bounded: 10 s).
    bool pumpUntil(const std::function<bool()>& condition) {
        // Runs pending main-loop work and sleeps 1 ms only when none ran, so it does not spin
        // while background work is held. It returns false after the deadline instead of hanging.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            if (runtime->runPending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

}  // namespace tavrin::testing
