// Children started and wall time of one monitoring pass of the application's
// tmux client (runningCommandIDs + existingSessionCommandIDs) with 1, 50 and
// 500 sessions on the private tmux server. The children must stay the same
// whatever the number of sessions, and the time at 500 within 2x of that at 1.
#include <benchmark/benchmark.h>

#include "summary_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "summary_reporter.h"
#include "app/services/process_runner.h"
#include "app/services/tmux_client.h"
#include "support/bench_world.h"

namespace tavrin {
namespace {

// The bench world plus a settable number of command sessions.
class World : public bench::BenchWorld {
public:
    // Exactly `count` commands with a session each; the first runs a job in its
    // shell, the others hold a bare process.
    const std::vector<SavedCommand>& setCommands(std::size_t count) {
        while (commands_.size() < count) {
            std::vector<std::string> words;
            for (std::size_t i = commands_.size(); i < count && words.size() < 50 * 8; ++i) {
                commands_.push_back(SavedCommand::make(Uuid::random(), std::nullopt, workingDirectory(), "sleep 3600", Timestamp::now()));
                if (!words.empty()) words.push_back(";");
                words.insert(words.end(), {"new-session", "-d", "-s", commands_.back().sessionName(), "exec sleep 3600"});
            }
            tmux(words);  // up to 50 sessions per call
        }
        while (commands_.size() > count) {
            tmux({"kill-session", "-t", commands_.back().sessionName()});
            commands_.pop_back();
        }
        return commands_;
    }

private:
    std::vector<SavedCommand> commands_;
};

World* world = nullptr;
struct Figures {
    double children = 0;
    double milliseconds = 0;
};
std::map<int, Figures> figures;

void BM_MonitoringPass(benchmark::State& state) {
    auto sessions = static_cast<std::size_t>(state.range(0));
    const auto& commands = world->setCommands(sessions);
    TmuxClient client(std::nullopt, ApplicationPaths(world->dataRoot()), std::filesystem::path("/bin/zsh"), 65536);
    if (client.existingSessionCommandIDs(commands).size() != sessions) {
        state.SkipWithError("the sessions were not all created");
        return;
    }
    std::uint64_t children = 0;
    for (auto _ : state) {
        auto before = ProcessRunner::launchedChildCount();
        benchmark::DoNotOptimize(client.runningCommandIDs(commands));
        benchmark::DoNotOptimize(client.existingSessionCommandIDs(commands));
        children += ProcessRunner::launchedChildCount() - before;
    }
    double perPass = static_cast<double>(children) / static_cast<double>(state.iterations());
    state.counters["children"] = perPass;
    figures[static_cast<int>(sessions)].children = perPass;
}

BENCHMARK(BM_MonitoringPass)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// Collects the real time per pass from the reports, for the ratio printed at the end.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            int sessions = std::stoi(run.benchmark_name().substr(run.benchmark_name().find('/') + 1));
            figures[sessions].milliseconds = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace
}  // namespace tavrin

int main(int argc, char** argv) {
    tavrin::World world;
    tavrin::world = &world;
    tavrin::FigureReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;

    std::printf("\nmonitoring pass (runningCommandIDs + existingSessionCommandIDs):\n");
    for (const auto& [sessions, figure] : tavrin::figures) {
        std::printf("  %3d sessions: %.2f children, %.2f ms\n", sessions, figure.children, figure.milliseconds);
    }
    auto one = tavrin::figures.find(1), many = tavrin::figures.find(500);
    if (one != tavrin::figures.end() && many != tavrin::figures.end() && one->second.milliseconds > 0) {
        std::printf("  500 vs 1 session: children %.2f -> %.2f, wall time ratio %.2f (target: children equal, ratio <= 2)\n",
                    one->second.children, many->second.children, many->second.milliseconds / one->second.milliseconds);
    }
    return 0;
}
