// Fakes of the command list model's services, a probe into its private
// steps, and a fixture that drives the model on a manual runtime.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/services/command_store_adapter.h"
#include "app/services/tmux_error.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/manual_main_loop_runtime.h"
#include "core/file_error.h"
#include "support/temp_dir.h"

namespace tavrin {

// The model's private steps that the operations of other features drive.
struct CommandListModelProbe {
    CommandListModel& model;

    Uuid beginStarting(const Uuid& id) { return model.beginStarting(id); }
    Uuid beginStopping(const Uuid& id) { return model.beginStopping(id); }
    void finishStarting(const Uuid& id, std::optional<Uuid> attempt) { model.finishStarting(id, attempt); }
    void finishStopping(const Uuid& id, std::optional<Uuid> attempt) { model.finishStopping(id, attempt); }
    void scheduleStartingTimeout(const Uuid& id, const Uuid& attempt) { model.scheduleStartingTimeout(id, attempt); }
    void scheduleStoppingTimeout(const Uuid& id, const Uuid& attempt) { model.scheduleStoppingTimeout(id, attempt); }
    void setRunning(std::set<Uuid> ids) { model.runningCommandIDs_.set(std::move(ids)); }
    void setEndpoints(std::map<Uuid, std::vector<DetectedEndpoint>> endpoints) {
        model.detectedEndpointsByCommandID_.set(std::move(endpoints));
    }
    void setBranches(std::map<Uuid, std::string> branches) { model.gitBranchesByCommandID_.set(std::move(branches)); }
    void setKnownSessions(std::optional<std::set<Uuid>> ids) { model.knownSessionCommandIDs_ = std::move(ids); }
    const std::optional<std::set<Uuid>>& knownSessions() const { return model.knownSessionCommandIDs_; }
    const std::map<Uuid, TmuxTerminalConfiguration>& cachedConfigurations() const {
        return model.terminalConfigurationsByCommandID_;
    }
    void warm(std::set<Uuid> ids) { startDetached(model.warmAttachConfigurations(std::move(ids))); }
    std::vector<SavedCommand> withPendingEdits(std::vector<SavedCommand> loaded) const {
        return model.withPendingEdits(std::move(loaded));
    }
    const TerminalScrollBuffer& scrollBuffer() const { return model.scrollBuffer_; }
    // Edits whose save has not succeeded yet, and whether a save runs.
    bool saving() const { return model.saving_ || !model.pendingEdits_.empty(); }
};

}  // namespace tavrin

namespace tavrin::testing {

// Holds the callers of `pass` until the test releases it (bounded: 10 s).
class Gate {
public:
    void hold() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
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
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waiting_ > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int waiting_ = 0;
};

// The saved list in memory; records each save's revision and edits.
class FakeCommandStorage : public CommandListStorage {
public:
    std::vector<SavedCommand> disk;
    std::vector<std::int64_t> savedRevisions;
    std::vector<std::size_t> editsPerSave;
    bool failLoad = false;
    bool failSave = false;
    Gate saveGate;

    std::vector<SavedCommand> load() override {
        std::lock_guard lock(mutex_);
        if (failLoad) throw FileError(FileError::Code::readCorrupt, "commands.json", "The file is corrupt.");
        return disk;
    }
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
    std::map<std::string, std::function<void()>> failures;
    std::map<std::string, Gate> gates;
    std::string capturedText = "line one\nline two\n";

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

    std::uint64_t start(const SavedCommand&) override { return enter("start"), 0; }
    void stop(const SavedCommand&) override { enter("stop"); }
    std::uint64_t restart(const SavedCommand&) override { return enter("restart"), 0; }
    void clearTerminal(const SavedCommand&) override { enter("clearTerminal"); }
    void scrollTerminal(std::int64_t lines, const SavedCommand& command) override {
        enter("scrollTerminal");
        std::lock_guard lock(mutex_);
        scrolls_.emplace_back(lines, command.id);
    }
    std::string captureTerminal(const SavedCommand&) override { return enter("captureTerminal"), capturedText; }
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
    void switchTerminalClient(const TmuxTerminalConfiguration&, const TmuxTerminalConfiguration&) override {
        enter("switchTerminalClient");
    }
    std::set<Uuid> runningCommandIDs(const std::vector<SavedCommand>&) override { return enter("runningCommandIDs"), std::set<Uuid>{}; }
    std::set<Uuid> existingSessionCommandIDs(const std::vector<SavedCommand>&) override {
        return enter("existingSessionCommandIDs"), std::set<Uuid>{};
    }
    void removeArtifacts(const SavedCommand&) override { enter("removeArtifacts"); }
    std::filesystem::path logURL(const SavedCommand& command) const override { return "/logs/" + command.id.string(); }

    static TmuxTerminalConfiguration configurationFor(const SavedCommand& command) {
        return TmuxTerminalConfiguration{command.id, command.sessionName(), "/usr/bin/tmux",
                                         {"-L", "tavrin", "attach-session", "-t", command.sessionName()},
                                         command.workingDirectory};
    }

private:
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

class FakeClipboard : public Clipboard {
public:
    std::optional<std::string> text;
    int writes = 0;
    void setText(const std::string& newText) override {
        text = newText;
        ++writes;
    }
};

// Counts the notifications of one observed property.
class ChangeCounter {
public:
    template <class Value>
    explicit ChangeCounter(const Observed<Value>& property)
        : connection_(property.signalChanged().connect([this] { ++count_; })) {}
    ~ChangeCounter() { connection_.disconnect(); }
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
    ApplicationPaths paths{dir / "data"};
    std::shared_ptr<ManualMainLoopRuntime> runtime = std::make_shared<ManualMainLoopRuntime>();
    std::shared_ptr<FakeCommandStorage> storage = std::make_shared<FakeCommandStorage>();
    std::shared_ptr<FakeTmuxControl> tmux = std::make_shared<FakeTmuxControl>();
    std::shared_ptr<FakeClipboard> clipboard = std::make_shared<FakeClipboard>();
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<CommandListModel> model;

    CommandListModelTest() {
        environment.set("HOME", (dir / "home").string());
        std::filesystem::create_directories(dir / "home");
        std::filesystem::create_directories(folder());
        settings = std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, dir / "settings.json");
    }
    ~CommandListModelTest() override {
        // Held calls must end before the runtime joins their threads.
        storage->saveGate.release();
        for (auto& [name, gate] : tmux->gates) gate.release();
        if (runtime) runtime->runUntilIdle();
    }

    std::filesystem::path folder() const { return dir / "work 'dir'"; }

    CommandListModel::Services services(std::shared_ptr<CommandListStorage> store) {
        CommandListModel::Services s;
        s.runtime = runtime;
        s.store = std::move(store);
        s.tmuxClient = tmux;
        s.recentCommandStore = std::make_shared<RecentCommandStore>(settings);
        s.completionNotifier = std::make_shared<CompletionNotifier>();
        s.clipboard = clipboard;
        return s;
    }
    CommandListModel& makeModel() {
        model = CommandListModel::create(paths, services(storage));
        return *model;
    }
    CommandListModel& makeModelOverRealStore() {
        model = CommandListModel::create(paths, services(std::make_shared<CommandStoreAdapter>(paths)));
        return *model;
    }
    CommandListModelProbe probe() { return CommandListModelProbe{*model}; }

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
        for (const auto& c : list) out += c.alias.value_or("?");
        return out;
    }
    std::string shown() const { return aliases(model->commands().get()); }
    std::vector<SavedCommand> realDisk() const { return CommandStore::loadSynchronously(paths); }
    std::optional<std::pair<std::string, std::string>> alertTexts() const {
        const auto& alert = model->alert().get();
        if (!alert) return std::nullopt;
        return std::make_pair(alert->title, alert->message);
    }
    void idle() { ASSERT_TRUE(runtime->runUntilIdle()); }
};

}  // namespace tavrin::testing
