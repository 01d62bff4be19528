// One git status poll of the terminal's quick-action bar, over the real git, on
// a repository of 10,000 tracked files with an upstream, 100 of them edited:
// the git children a poll starts (2), its wall time, and the main loop's share
// of it. Target: under 1 ms of main-loop time per poll, git staying on the
// worker (no git call on the main thread).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>

#include "app/services/git_repository_service.h"
#include "app/services/process_runner.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/viewmodels/terminal_quick_actions_state.h"
#include "summary_reporter.h"

namespace tavrin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path gRoot;

constexpr int kTrackedFiles = 10'000;
constexpr int kEditedFiles = 100;

// The real runtime, adding up the time the main loop spends in the work
// posted to it (results and timers).
class MeasuredRuntime : public MainLoopRuntime {
public:
    void postToMain(Work work) override { inner_.postToMain(measured(std::move(work))); }
    void runInBackground(Work work) override { inner_.runInBackground(std::move(work)); }
    TimerID postAfter(std::chrono::nanoseconds delay, Work work) override {
        return inner_.postAfter(delay, measured(std::move(work)));
    }
    void cancelTimer(TimerID timer) override { inner_.cancelTimer(timer); }
    std::chrono::nanoseconds uptime() const override { return inner_.uptime(); }

    // Main loop only.
    Clock::duration mainLoopTime{};

private:
    Work measured(Work work) {
        return [this, work = std::move(work)] {
            auto start = Clock::now();
            work();
            mainLoopTime += Clock::now() - start;
        };
    }

    GlibMainLoopRuntime inner_;
};

// The real service, counting the calls that reach it on the main thread.
class WatchedGit : public GitRepositoryOperations {
public:
    std::optional<RepositoryStatus> status(const std::string& folder) override {
        if (std::this_thread::get_id() == mainThread_) ++callsOnMain;
        return service_.status(folder);
    }
    void pull(const std::string& folder) override { service_.pull(folder); }
    void push(const std::string& folder) override { service_.push(folder); }

    std::atomic<int> callsOnMain{0};

private:
    GitRepositoryService service_;
    const std::thread::id mainThread_ = std::this_thread::get_id();
};

bool git(const fs::path& folder, const std::string& arguments) {
    std::string line = "git -C '" + folder.string() + "' " + arguments + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

// 10,000 files in 100 folders, committed and pushed to a bare upstream it
// tracks, then 100 of them edited by one added line each.
fs::path buildRepository() {
    auto work = gRoot / "work";
    for (int folder = 0; folder < 100; ++folder) {
        auto path = work / ("folder-" + std::to_string(folder));
        fs::create_directories(path);
        for (int file = 0; file < kTrackedFiles / 100; ++file) {
            std::ofstream(path / ("file-" + std::to_string(file) + ".txt")) << "line one\nline two\n";
        }
    }
    bool built = git(work, "init -q -b main") && git(work, "config user.email b@example.com") &&
                git(work, "config user.name B") && git(work, "add -A") && git(work, "commit -q -m files") &&
                git(gRoot, "init -q --bare -b main upstream.git") &&
                git(work, "remote add origin '" + (gRoot / "upstream.git").string() + "'") &&
                git(work, "push -q -u origin main");
    if (!built) return {};
    for (int edited = 0; edited < kEditedFiles; ++edited) {
        auto file = work / ("folder-" + std::to_string(edited)) / "file-0.txt";
        std::ofstream(file, std::ios::app) << "added\n";
    }
    return work;
}

// Made once: the library may run the benchmark more than once.
const fs::path& repository() {
    static const fs::path made = buildRepository();
    return made;
}

struct Figures {
    double childrenPerPoll = 0;
    double mainLoopMsPerPoll = 0;
    int gitCallsOnMain = 0;
};
Figures gFigures;

// One poll from its start to its result stored on the main loop.
bool poll(MeasuredRuntime& runtime, const std::shared_ptr<WatchedGit>& git, const std::string& folder,
          std::optional<TerminalQuickActionsState::RepositoryStatus>& status) {
    auto bar = TerminalQuickActionsState::create(runtime, git);
    bool arrived = false;
    auto connection = bar->signalChanged().connect([&] { arrived = true; });
    auto start = Clock::now();
    bar->watch(folder);
    runtime.mainLoopTime += Clock::now() - start;
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!arrived && Clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
    status = bar->status();
    bar->stopWatching();
    connection.disconnect();
    return arrived;
}

void BM_StatusPoll(benchmark::State& state) {
    const fs::path& folder = repository();
    if (folder.empty()) {
        state.SkipWithError("the repository could not be made");
        return;
    }
    MeasuredRuntime runtime;
    auto git = std::make_shared<WatchedGit>();
    std::optional<TerminalQuickActionsState::RepositoryStatus> status;
    // The first status after the edits also refreshes git's index.
    if (!poll(runtime, git, folder.string(), status) || !status || status->additions != kEditedFiles) {
        state.SkipWithError("the first poll gave no status or wrong figures");
        return;
    }
    runtime.mainLoopTime = {};
    const auto children = ProcessRunner::launchedChildCount();
    for (auto _ : state) {
        if (!poll(runtime, git, folder.string(), status)) {
            state.SkipWithError("a poll did not finish within 30 s");
            return;
        }
    }
    const double polls = static_cast<double>(state.iterations());
    gFigures.childrenPerPoll = static_cast<double>(ProcessRunner::launchedChildCount() - children) / polls;
    gFigures.mainLoopMsPerPoll = std::chrono::duration<double, std::milli>(runtime.mainLoopTime).count() / polls;
    gFigures.gitCallsOnMain = git->callsOnMain;
    state.counters["git_children"] = gFigures.childrenPerPoll;
    state.counters["main_loop_ms"] = gFigures.mainLoopMsPerPoll;
    state.counters["target_main_loop_ms"] = 1;
    state.counters["of_target"] = gFigures.mainLoopMsPerPoll / 1.0;
    state.counters["git_calls_on_main"] = gFigures.gitCallsOnMain;
}
BENCHMARK(BM_StatusPoll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrin

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "terminal-git-status-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    tavrin::gRoot = pattern;
    // Git sees only the benchmark's own configuration.
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    ::setenv("HOME", pattern.c_str(), 1);
    tavrin::bench::SummaryReporter reporter;
    const bool ran = tavrin::bench::runBenchmarks(argc, argv, &reporter);
    const double wall = reporter.realTime("BM_StatusPoll");
    if (ran && wall == wall) {
        const auto& figures = tavrin::gFigures;
        std::printf("\none status poll, 10,000 tracked files, 100 edited:\n"
                    "  git children per poll: %.1f (expected 2)\n"
                    "  wall time: %.1f ms\n"
                    "  main-loop time: %.3f ms (target under 1 ms, %.0f%% of it)\n"
                    "  git calls on the main thread: %d (expected 0)\n",
                    figures.childrenPerPoll, wall, figures.mainLoopMsPerPoll, figures.mainLoopMsPerPoll * 100,
                    figures.gitCallsOnMain);
    }
    std::filesystem::remove_all(pattern);
    return ran ? 0 : 1;
}
