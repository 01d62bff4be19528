/*
 * Stubs stand in for each service a CommandListModel takes, answering at once with no processes or
 * files, and makeInstantModel wires them into a model. InstantStore and InstantTmux have public
 * sets and lists that the benchmark fills to decide what the model loads and which commands count
 * as running or as having a session. The other stubs return fixed values. Recent commands are the
 * exception: they go through a RecentCommandStore whose settings file lies under the given root.
 */
#pragma once

// Services of the command list model that answer at once and touch nothing,
// for benchmarks of the model's own cost and of what reads it.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/viewmodels/command_list_model.h"

namespace tavrin::bench {

// Text copied by the model is dropped.
class NoClipboard : public Clipboard {
public:
    void setText(const std::string&) override {}
};

class InstantStore : public CommandListStorage {
public:
    // Both load and save return this list as it stands, so a benchmark changes what the model sees
    // by editing the list, never by saving.
    std::vector<SavedCommand> list;
    std::vector<SavedCommand> load() override { return list; }
    // The edits and the number are ignored.
    std::vector<SavedCommand> save(const std::vector<CommandEdit>&, std::int64_t) override { return list; }
};

class InstantTmux : public TmuxControl {
public:
    // Returned as they stand by runningCommandIDs and existingSessionCommandIDs, whatever commands
    // are passed in.
    std::set<Uuid> running, sessions;
    // Start and restart report 0 and launch nothing.
    std::uint64_t start(const SavedCommand&) override { return 0; }
    void stop(const SavedCommand&) override {}
    std::uint64_t restart(const SavedCommand&) override { return 0; }
    void clearTerminal(const SavedCommand&) override {}
    void scrollTerminal(std::int64_t, const SavedCommand&) override {}
    std::string captureTerminal(const SavedCommand&) override { return ""; }
    std::string captureAllTerminal(const SavedCommand&) override { return ""; }
    // The same configuration as attaching, built without any tmux call.
    TmuxTerminalConfiguration terminalConfiguration(const SavedCommand& c) override { return attachConfiguration(c); }
    TmuxTerminalConfiguration attachConfiguration(const SavedCommand& c) override {
        // Fields in order: the command's id, its session name, the tmux path, attach-session
        // arguments targeting that session, and the command's working directory.
        return {c.id, c.sessionName(), "/usr/bin/tmux", {"attach-session", "-t", c.sessionName()}, c.workingDirectory};
    }
    std::map<Uuid, TmuxTerminalConfiguration> attachConfigurations(const std::vector<SavedCommand>& commands) override {
        std::map<Uuid, TmuxTerminalConfiguration> all;
        // One entry per id; a repeated id keeps the configuration of its last command.
        for (const auto& c : commands) all[c.id] = attachConfiguration(c);
        return all;
    }
    void switchTerminalClient(const TmuxTerminalConfiguration&, const TmuxTerminalConfiguration&,
                              const std::optional<std::string>&) override {}
    std::set<Uuid> runningCommandIDs(const std::vector<SavedCommand>&) override { return running; }
    std::set<Uuid> existingSessionCommandIDs(const std::vector<SavedCommand>&) override { return sessions; }
    void removeArtifacts(const SavedCommand&) override {}
    // The same fixed path for every command.
    std::filesystem::path logURL(const SavedCommand&) const override { return "/nonexistent.log"; }
};

// Every running command's ports were found long ago.
class InstantPorts : public DetectedPortsStorage {
public:
    std::optional<DetectedPortsSnapshot> load(const SavedCommand&) override {
        // Every command gets the same snapshot: one http endpoint on port 3000 and a fixed
        // timestamp.
        return DetectedPortsSnapshot({DetectedEndpoint::make("http", 3000)}, Timestamp(700'000'000), std::nullopt);
    }
    void save(const DetectedPortsSnapshot&, const SavedCommand&) override {}
    void remove(const SavedCommand&) override {}
};

class NoFavicons : public FaviconLookup {
public:
    void retainCommands(const std::set<Uuid>&, const std::set<Uuid>&) override {}
    // No favicon ever exists, and both consume methods report no changes, so the model never
    // refreshes icons.
    std::optional<std::string> favicon(const Uuid&, const std::vector<DetectedEndpoint>&, Timestamp) override {
        return std::nullopt;
    }
    std::map<Uuid, std::string> consumeChangedFavicons() override { return {}; }
    std::set<Uuid> consumeRemovedFaviconCommandIDs() override { return {}; }
};

class NoBranches : public GitBranchLookup {
public:
    // An empty map for any folders.
    std::map<std::string, std::string> branches(const std::vector<std::string>&, Timestamp) override { return {}; }
};

// A model over these services on `runtime`, its settings in `root`.
inline std::shared_ptr<CommandListModel> makeInstantModel(const std::filesystem::path& root,
                                                          std::shared_ptr<MainLoopRuntime> runtime,
                                                          std::shared_ptr<InstantStore> store,
                                                          std::shared_ptr<InstantTmux> tmux) {
    // The store and tmux stubs stay shared with the caller, so the benchmark can change their
    // fields after the model is created.
    CommandListModel::Services services;
    services.runtime = std::move(runtime);
    services.store = std::move(store);
    services.tmuxClient = std::move(tmux);
    services.detectedPortsStore = std::make_shared<InstantPorts>();
    services.recentCommandStore = std::make_shared<RecentCommandStore>(
        std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, root / "settings.json"));
    services.completionNotifier = std::make_shared<CompletionNotifier>();
    services.clipboard = std::make_shared<NoClipboard>();
    services.faviconCache = std::make_shared<NoFavicons>();
    services.gitBranchCache = std::make_shared<NoBranches>();
    return CommandListModel::create(ApplicationPaths(root), services);
}

}  // namespace tavrin::bench
