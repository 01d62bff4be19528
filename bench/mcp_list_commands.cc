// "list_commands" through the request handler, response line included:
// 1,000 saved commands without runtime (target: 20 ms per call), and 20
// running commands with "includeRuntime" (children started and wall time per
// call: one listing of every pane, one snapshot read per running one).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "summary_reporter.h"
#include "core/command_runtime_process_runner.h"
#include "mcp/mcp_request_handler.h"
#include "support/bench_world.h"

namespace tavrin {
namespace {

constexpr double kTargetMilliseconds = 20.0;
// Has no arguments, so it takes the listing without runtime.
const std::string kList = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_commands"}})";
const std::string kListWithRuntime = R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":)"
                                     R"({"name":"list_commands","arguments":{"includeRuntime":true}}})";

using World = bench::BenchWorld;

World* world = nullptr;
// Stays NaN unless the runtime benchmark finishes, in which case `main` prints "nan".
double childrenPerListing = NAN;

// A handler over a fresh data root holding `count` saved commands.
struct Server {
    // Declared before `handler`, so it is built first. The handler's constructor uses it.
    ApplicationPaths paths;
    MCPRequestHandler handler;
    std::vector<SavedCommand> commands;

    // Each server lives in its own subfolder of the data root, so the two benchmarks never see
    // each other's commands.
    Server(const std::string& name, int count)
        : paths(world->dataRoot() / name),
          handler(std::make_unique<MCPCommandTools>(MCPCommandService::make(
                      paths, std::make_shared<CommandRuntime>(std::nullopt, paths, std::filesystem::path("/bin/zsh"), 65536))),
                  std::nullopt) {
        for (int i = 0; i < count; ++i) {
            // The first 20 commands run "sleep 600" and later ones an npm command. Odd indices
            // carry a name, which makes the 1,000-command response mixed.
            commands.push_back(SavedCommand::make(
                Uuid::random(), i % 2 ? std::optional<std::string>("app " + std::to_string(i) + ": dev server") : std::nullopt,
                world->workingDirectory(), i < 20 ? "sleep 600" : "npm run dev -- --port " + std::to_string(3000 + i),
                Timestamp::now()));
        }
        // Stored once with revision 1, before any timing.
        CommandStore(paths).save(commands, 1);
    }

    std::size_t list(const std::string& request) {
        std::size_t bytes = 0;
        // Sums the sizes of every line the handler emits. The text itself is discarded.
        handler.handle(request, [&](std::string_view line) { bytes += line.size(); });
        return bytes;
    }
};

void BM_ListCommands1000(benchmark::State& state) {
    Server server("thousand", 1000);
    std::size_t bytes = 0;
    // Keeps the size from the last call.
    for (auto _ : state) bytes = server.list(kList);
    // A 1,000-command response under 100,000 bytes is taken as a listing that did not happen, and
    // the benchmark is marked failed.
    if (bytes < 100000) state.SkipWithError("list_commands did not list the commands");
    state.counters["response_bytes"] = static_cast<double>(bytes);
}

void BM_ListCommandsWithRuntime20Running(benchmark::State& state) {
    Server server("running", 20);
    // Every command is started before the loop, so that each listing sees 20 running commands.
    for (const auto& command : server.commands) server.handler.tools().service().runtime->run(command);
    std::uint64_t children = 0;
    for (auto _ : state) {
        auto before = CommandRuntimeProcessRunner::launchedChildCount();
        // A response under 2,000 bytes marks the run failed but still counts the children.
        if (server.list(kListWithRuntime) < 2000) state.SkipWithError("list_commands did not list the commands");
        children += CommandRuntimeProcessRunner::launchedChildCount() - before;
    }
    // Children averaged per listing over the iterations.
    childrenPerListing = static_cast<double>(children) / static_cast<double>(state.iterations());
    state.counters["children"] = childrenPerListing;
}

// Real time is used because the work happens partly in child processes, whose time this process's
// CPU clock would not include.
BENCHMARK(BM_ListCommands1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListCommandsWithRuntime20Running)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
}  // namespace tavrin

int main(int argc, char** argv) {
    tavrin::World world;
    tavrin::world = &world;
    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;

    double thousand = reporter.realTime("BM_ListCommands1000");
    double running = reporter.realTime("BM_ListCommandsWithRuntime20Running");
    // A ratio above 1 means the target was missed. For example, 25 ms gives 1.25.
    std::printf("\nlist_commands, 1,000 commands: %.2f ms per call (target %.0f ms, ratio %.2f)\n", thousand,
                tavrin::kTargetMilliseconds, thousand / tavrin::kTargetMilliseconds);
    std::printf("list_commands, includeRuntime, 20 running: %.1f ms and %.1f child processes per call\n", running,
                tavrin::childrenPerListing);
    return 0;
}
