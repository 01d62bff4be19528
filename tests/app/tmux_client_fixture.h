// A TmuxClient in a world of the test's own (see IsolatedTmux), with real tmux
// and zsh, and helpers to read what it did.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/services/process_runner.h"
#include "app/services/tmux_client.h"
#include "core/command_completion.h"
#include "core/runtime_clock.h"
#include "support/isolated_tmux.h"

namespace tavrin::testing {

// Sleeps for real (or not at all) and remembers every sleep it was asked for.
class RecordingClock : public RuntimeClock {
public:
    explicit RecordingClock(bool sleeps = true) : sleeps_(sleeps) {}
    void sleep(std::chrono::nanoseconds duration) override {
        {
            std::lock_guard lock(mutex_);
            sleeps_asked_.push_back(duration);
        }
        if (sleeps_) RuntimeClock::monotonic()->sleep(duration);
    }
    std::vector<std::chrono::nanoseconds> sleeps() const {
        std::lock_guard lock(mutex_);
        return sleeps_asked_;
    }

private:
    bool sleeps_;
    mutable std::mutex mutex_;
    std::vector<std::chrono::nanoseconds> sleeps_asked_;
};

// The error an operation throws; fails the test when it throws none.
template <typename Error, typename Operation>
std::optional<Error> thrown(Operation&& operation) {
    try {
        operation();
    } catch (const Error& error) {
        return error;
    }
    ADD_FAILURE() << "the operation did not fail";
    return std::nullopt;
}

class TmuxClientTest : public ::testing::Test {
protected:
    IsolatedTmux world;
    ApplicationPaths paths{world.dataRoot()};
    std::shared_ptr<RecordingClock> clock = std::make_shared<RecordingClock>();
    TmuxClient client{std::nullopt, paths, std::filesystem::path("/bin/zsh"), 65536, tmuxCandidates(), clock};

    SavedCommand command(const std::string& text, std::optional<std::string> folder = std::nullopt) const {
        return SavedCommand::make(Uuid::random(), std::nullopt, folder ? *folder : world.workingDirectory().string(), text,
                                  Timestamp::now());
    }
    // A client without any tmux program.
    TmuxClient clientWithoutTmux() const {
        return TmuxClient(std::nullopt, paths, std::filesystem::path("/bin/zsh"), 65536, {}, clock);
    }

    std::string pane(const SavedCommand& c, const std::string& format) const { return world.display(c.sessionName(), format); }
    std::string log(const SavedCommand& c) const {
        std::error_code error;
        if (!std::filesystem::exists(paths.logFile(c), error)) return {};
        return readTextFile(paths.logFile(c));
    }
    bool logContains(const SavedCommand& c, const std::string& text) const {
        return eventually([&] { return log(c).find(text) != std::string::npos; });
    }
    bool running(const SavedCommand& c) { return client.runningCommandIDs({c}).contains(c.id); }
    bool eventuallyRunning(const SavedCommand& c) { return eventually([&] { return running(c); }); }
    bool eventuallyIdle(const SavedCommand& c) { return eventually([&] { return !running(c); }); }
    std::optional<Uuid> activeRun(const SavedCommand& c) const {
        auto marker = CommandCompletion::activeMarkerFile(c.id, paths);
        if (!std::filesystem::exists(marker)) return std::nullopt;
        return Uuid::parse(readTextFile(marker));
    }
    // A script in the working folder, run as "sh ./name".
    std::string script(const std::string& name, const std::string& body) const {
        writeTextFile(world.workingDirectory() / name, body);
        return "sh ./" + name;
    }

    // The number of children `operation` started through the process runner.
    template <typename Operation>
    std::uint64_t childrenSpawnedBy(Operation&& operation) {
        auto before = ProcessRunner::launchedChildCount();
        operation();
        return ProcessRunner::launchedChildCount() - before;
    }
};

}  // namespace tavrin::testing
