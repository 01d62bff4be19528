// One pass of the command list model's monitoring loop.
//  - Against real tmux with 1, 50 and 500 saved commands (at most 100 of them
//    running, their ports already found or their windows reading the log):
//    children per pass and wall time. Target: the children the same for every
//    count (the listings alone), the time at 500 within 2x of that at 50.
//  - The model's own cost against instant fakes with 10, 100 and 1,000
//    commands (a tenth running). Target: under 2 ms at 100.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "app/services/process_runner.h"
#include "app/services/tmux_client.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/manual_main_loop_runtime.h"
#include "core/command_store.h"
#include "core/detected_ports_store.h"
#include "summary_reporter.h"
#include "support/bench_world.h"
#include "support/instant_model_services.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using namespace tavrin::bench;

// A model with its loop started (first pass done) on a manual runtime: each
// advance of one second runs exactly one pass.
struct MonitoredModel {
    std::shared_ptr<ManualMainLoopRuntime> runtime = std::make_shared<ManualMainLoopRuntime>();
    std::shared_ptr<CommandListModel> model;
    Cancellation cancellation;

    void start(std::shared_ptr<CommandListModel> made) {
        model = std::move(made);
        model->monitor(cancellation, [] {});
        runtime->runUntilIdle();
    }
    bool pass() { return runtime->advance(1s); }
    ~MonitoredModel() {
        cancellation.cancel();
        runtime->runUntilIdle();
    }
};

// ---- Against real tmux ----

bench::BenchWorld* world = nullptr;
std::map<int, double> childrenPerPass;

std::vector<SavedCommand> savedCommands(int count) {
    std::vector<SavedCommand> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(SavedCommand::make(Uuid::random(), "c" + std::to_string(i), world->workingDirectory(),
                                          "sleep 3600", Timestamp::now()));
    }
    return list;
}

// Sessions whose shell runs a job in the foreground, as a started command's does.
void startRunning(const std::vector<SavedCommand>& running) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < running.size(); ++i) {
        if (!words.empty()) words.push_back(";");
        words.insert(words.end(), {"new-session", "-d", "-s", running[i].sessionName(), "-c", world->workingDirectory(),
                                   "exec zsh -f -i -c 'sleep 3600; true'"});
        if (i % 25 == 24 || i + 1 == running.size()) {
            // 25 sessions per call; a server just killed may still be going away.
            for (int attempt = 0; attempt < 20 && world->tmux(words).status != 0; ++attempt) {
                std::this_thread::sleep_for(50ms);
            }
            words.clear();
        }
    }
}

// Waits (bounded) until tmux reports every one of `running` as running.
bool allRunning(const ApplicationPaths& paths, const std::vector<SavedCommand>& running) {
    TmuxClient client(std::nullopt, paths, std::filesystem::path("/bin/zsh"), 65536);
    std::size_t seen = 0;
    for (int attempt = 0; attempt < 600; ++attempt) {
        seen = client.runningCommandIDs(running).size();
        if (seen == running.size()) return true;
        std::this_thread::sleep_for(50ms);
    }
    std::fprintf(stderr, "%zu of %zu running, %zu sessions\n", seen, running.size(),
                 client.existingSessionCommandIDs(running).size());
    return false;
}

void ModelPassAgainstTmux(benchmark::State& state) {
    world->tmux({"kill-server"});
    int count = static_cast<int>(state.range(0));
    ApplicationPaths paths(world->dataRoot());
    std::filesystem::remove_all(paths.rootDirectory());
    auto list = savedCommands(count);
    CommandStore(paths).save(list, 1);
    std::vector<SavedCommand> running(list.begin(), list.begin() + std::min(count, 100));
    startRunning(running);
    if (!allRunning(paths, running)) {
        state.SkipWithError("tmux did not report every command running");
        return;
    }
    // Half found their ports long ago (closed windows), half still read their
    // log from the run's offset: neither needs a child.
    DetectedPortsStore ports(paths);
    for (std::size_t i = 0; i < running.size(); ++i) {
        if (i % 2) {
            ports.save(DetectedPortsSnapshot({DetectedEndpoint::make("http", 3000 + static_cast<int>(i))},
                                             Timestamp(700'000'000), std::nullopt),
                       running[i]);
        } else {
            ports.save(DetectedPortsSnapshot({}, Timestamp::now(), 0), running[i]);
        }
    }

    MonitoredModel monitored;
    auto settings = std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain,
                                                    std::filesystem::path(world->dataRoot()) / "settings.json");
    monitored.start(CommandListModel::createForApplication(paths, std::make_shared<RecentCommandStore>(settings),
                                                           monitored.runtime, std::make_shared<NoClipboard>()));
    if (monitored.model->runningCommandIDs().get().size() != running.size()) {
        std::fprintf(stderr, "the model saw %zu of %zu running\n", monitored.model->runningCommandIDs().get().size(),
                     running.size());
        state.SkipWithError("the model did not see every command running");
        return;
    }
    std::uint64_t children = 0;
    for (auto _ : state) {
        auto before = ProcessRunner::launchedChildCount();
        if (!monitored.pass()) state.SkipWithError("a pass did not finish");
        children += ProcessRunner::launchedChildCount() - before;
    }
    double perPass = static_cast<double>(children) / static_cast<double>(state.iterations());
    state.counters["children"] = perPass;
    childrenPerPass[count] = perPass;
}

BENCHMARK(ModelPassAgainstTmux)->Arg(1)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// ---- The model's own cost ----

void ModelPassOwnCost(benchmark::State& state) {
    int count = static_cast<int>(state.range(0));
    auto store = std::make_shared<InstantStore>();
    auto tmux = std::make_shared<InstantTmux>();
    store->list = savedCommands(count);
    for (int i = 0; i < count; ++i) {
        tmux->sessions.insert(store->list[i].id);
        if (i % 10 == 0) tmux->running.insert(store->list[i].id);
    }
    auto root = std::filesystem::path(world->dataRoot()) / "own";
    std::filesystem::create_directories(root);
    MonitoredModel monitored;
    monitored.start(makeInstantModel(root, monitored.runtime, store, tmux));
    for (auto _ : state) {
        if (!monitored.pass()) state.SkipWithError("a pass did not finish");
    }
}

BENCHMARK(ModelPassOwnCost)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrin

int main(int argc, char** argv) {
    tavrin::bench::BenchWorld world;
    tavrin::world = &world;
    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;

    std::printf("\none monitoring pass against tmux (at most 100 running):\n");
    for (int count : {1, 50, 500}) {
        double time = reporter.realTime("ModelPassAgainstTmux/" + std::to_string(count) + "/min_time:2.000/real_time");
        if (std::isnan(time)) time = reporter.realTime("ModelPassAgainstTmux/" + std::to_string(count));
        std::printf("  %3d commands: %.2f children, %.2f ms\n", count, tavrin::childrenPerPass[count], time);
    }
    double fifty = reporter.realTime("ModelPassAgainstTmux/50/min_time:2.000/real_time");
    double many = reporter.realTime("ModelPassAgainstTmux/500/min_time:2.000/real_time");
    std::printf("  500 vs 50: children %.2f -> %.2f, wall time ratio %.2f (target: children equal, ratio <= 2)\n",
                tavrin::childrenPerPass[50], tavrin::childrenPerPass[500], many / fifty);
    double own = reporter.realTime("ModelPassOwnCost/100/real_time");
    std::printf("the model's own pass at 100 commands: %.3f ms (target under 2 ms)\n", own);
    return 0;
}
