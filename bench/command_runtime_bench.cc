// Children started and wall time of the core runtime's operations on one
// command, with 1 and with 100 sessions on the private tmux server. The state
// query must cost the same whatever the number of other sessions.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "core/command_runtime.h"
#include "core/command_runtime_process_runner.h"
#include "core/terminal_session.h"
#include "summary_reporter.h"
#include "support/bench_world.h"

namespace tavrin {
namespace {

// The bench world plus a settable number of other sessions.
class World : public bench::BenchWorld {
public:
    // Other sessions beside the measured command's, each running a shell.
    void setOtherSessions(int count) {
        // Grows the set by starting sessions numbered from the current count up to `count - 1`.
        // For example, going from 0 to 99 creates "other-0" through "other-98". Each one runs
        // `sleep 3600` so that it stays alive through a whole run.
        for (int i = others_; i < count; ++i) {
            tmux({"new-session", "-d", "-s", "other-" + std::to_string(i), "exec sleep 3600"});
        }
        // Shrinks the set by killing the highest-numbered sessions first. Only one of the two
        // loops does anything on a given call, because `count` is either above or below `others_`.
        for (int i = count; i < others_; ++i) tmux({"kill-session", "-t", "other-" + std::to_string(i)});
        others_ = count;
    }

private:
    // The count of "other-" sessions this object believes exist. Each call then creates or kills
    // only the difference, which assumes nothing else kills them in between.
    int others_ = 0;
};

// Set by `main` before any benchmark runs. Every `Fixture` dereferences it.
World* world = nullptr;
// Average children per call, keyed as "name/argument" such as "state/100". `report` fills it and
// `main` reads it back for the summary.
std::map<std::string, double> childrenPerCall;

struct Fixture {
    ApplicationPaths paths{world->dataRoot()};
    // Declared after `paths`, so `paths` is already built when the runtime is constructed. It gets
    // the same shell and 65536 that the constructor below passes to `TerminalSession::forCommand`.
    CommandRuntime runtime{std::nullopt, paths, std::filesystem::path("/bin/zsh"), 65536};
    // Each fixture gets a fresh random id, so every benchmark argument works on a session of its
    // own.
    SavedCommand command = SavedCommand::make(Uuid::random(), std::nullopt, world->workingDirectory(), "sleep 600", Timestamp::now());

    explicit Fixture(int sessions) {
        // The argument counts the measured command's own session. `Arg(1)` leaves 0 other sessions
        // and `Arg(100)` leaves 99.
        world->setOtherSessions(sessions - 1);
        // An idle session of the current runner, at its prompt.
        TmuxServer server("/usr/bin/tmux");
        auto session = TerminalSession::forCommand(command, paths, "/bin/zsh", 65536);
        // The session is created and brought to its prompt here, before the timed loop. None of
        // this setup counts toward the measured time or children.
        ensureTerminalSession(server, session, {});
        // Polls readiness, sleeping 50 ms between checks.
        waitForTerminalToBecomeReady(server, session.name, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    }
    // Kills only the measured command's session. The "other-" sessions survive, and the next
    // fixture's `setOtherSessions` adjusts them.
    ~Fixture() { world->tmux({"kill-session", "-t", command.sessionName()}); }
};

void report(benchmark::State& state, const std::string& name, std::uint64_t children) {
    // Total children divided by iterations. For example, 30 children over 15 iterations gives 2.0
    // per call.
    double perCall = static_cast<double>(children) / static_cast<double>(state.iterations());
    state.counters["children"] = perCall;
    childrenPerCall[name + "/" + std::to_string(state.range(0))] = perCall;
}

void BM_State(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    std::uint64_t children = 0;
    for (auto _ : state) {
        // The launch counter is process-wide, so the difference taken around the single call
        // isolates that call's children.
        auto before = CommandRuntimeProcessRunner::launchedChildCount();
        benchmark::DoNotOptimize(fixture.runtime.state(fixture.command));
        children += CommandRuntimeProcessRunner::launchedChildCount() - before;
    }
    report(state, "state", children);
}

void BM_RunOnIdleSession(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    std::uint64_t children = 0;
    for (auto _ : state) {
        auto before = CommandRuntimeProcessRunner::launchedChildCount();
        benchmark::DoNotOptimize(fixture.runtime.run(fixture.command));
        children += CommandRuntimeProcessRunner::launchedChildCount() - before;
        // Stop runs untimed and after the child count is taken. Each timed run therefore starts
        // from a stopped command, and stop's children are left out.
        state.PauseTiming();
        fixture.runtime.stop(fixture.command);
        state.ResumeTiming();
    }
    report(state, "run", children);
}

void BM_Stop(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    std::uint64_t children = 0;
    for (auto _ : state) {
        // The reverse of the run benchmark: the command is started untimed, so that each timed
        // stop has something running to stop.
        state.PauseTiming();
        fixture.runtime.run(fixture.command);
        state.ResumeTiming();
        auto before = CommandRuntimeProcessRunner::launchedChildCount();
        benchmark::DoNotOptimize(fixture.runtime.stop(fixture.command));
        children += CommandRuntimeProcessRunner::launchedChildCount() - before;
    }
    report(state, "stop", children);
}

BENCHMARK(BM_State)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->MinTime(0.5);
// A fixed 15 iterations bounds how many run/stop cycles touch the tmux server.
BENCHMARK(BM_RunOnIdleSession)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_Stop)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
}  // namespace tavrin

int main(int argc, char** argv) {
    tavrin::World world;
    tavrin::world = &world;
    // If the benchmarks fail, the program exits with 1 and prints no summary.
    if (!tavrin::bench::runBenchmarks(argc, argv)) return 1;

    std::printf("\nchildren per operation (1 session / 100 sessions):\n");
    for (const char* name : {"state", "run", "stop"}) {
        auto one = tavrin::childrenPerCall.find(std::string(name) + "/1");
        auto hundred = tavrin::childrenPerCall.find(std::string(name) + "/100");
        // A name whose 1 or 100 result is missing, for example because of a filter, is skipped
        // rather than printed half empty.
        if (one == tavrin::childrenPerCall.end() || hundred == tavrin::childrenPerCall.end()) continue;
        // When the 1-session figure is 0, the ratio is printed as 0.00 instead of dividing by
        // zero.
        std::printf("  %-6s %6.2f / %6.2f  (ratio %.2f)\n", name, one->second, hundred->second,
                    one->second > 0 ? hundred->second / one->second : 0.0);
    }
    return 0;
}
