// The agent's operations beside their physical floor, children per call
// included: "list_commands" with runtime at 1, 20 and 50 running commands
// beside one "tmux list-panes -a" (target: within 3x at 50, flat in the number
// of commands), and "run_command" in a fresh session beside a bare tmux
// new-session of the same login shell waited until its prompt (target: within
// 1.5x); stop and restart of a running command.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "summary_reporter.h"
#include "core/command_runtime_process_runner.h"
#include "core/login_shell.h"
#include "core/text.h"
#include "mcp/mcp_request_handler.h"
#include "support/bench_world.h"

namespace tavrin {
namespace {

using World = bench::BenchWorld;
World* world = nullptr;
// Keyed by names such as "list/50", "run fresh" and "stop". These are written by `measure` and
// read by `main`.
std::map<std::string, double> childrenPerCall;

std::string toolCall(const std::string& tool, const std::string& arguments) {
    // `arguments` is spliced in as raw text, so it must already be a JSON object. The tool name is
    // inserted without escaping.
    return R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")" + tool + R"(","arguments":)" + arguments +
           "}}";
}

// A handler over a data root of its own.
struct Server {
    ApplicationPaths paths;
    // Built after `paths`, which its constructor uses.
    MCPRequestHandler handler;

    explicit Server(const std::string& name)
        : paths(world->dataRoot() / name),
          handler(std::make_unique<MCPCommandTools>(MCPCommandService::make(
                      paths, std::make_shared<CommandRuntime>(std::nullopt, paths, std::nullopt, 65536))),
                  std::nullopt) {}

    std::string call(const std::string& request) {
        std::string response;
        // Concatenates every line the handler emits into one response string.
        handler.handle(request, [&](std::string_view line) { response += line; });
        return response;
    }
    SavedCommand add(const std::string& text) {
        auto command = SavedCommand::make(Uuid::random(), std::nullopt, world->workingDirectory(), text, Timestamp::now());
        // `update` passes the list by value and stores the list that the lambda returns, so the
        // push must be returned.
        CommandStore(paths).update([&](CommandStore::List list) {
            list.push_back(command);
            return list;
        });
        // Returned so that callers can refer to the command by its id in later tool calls.
        return command;
    }
    // Produces `{"id":"<uuid>"}` for the tools that take one command.
    std::string idArgument(const SavedCommand& command) { return R"({"id":")" + command.id.string() + R"("})"; }
};

// Per iteration: `prepare` untimed, then `operation` timed, its children counted.
template <typename Prepare, typename Operation>
void measure(benchmark::State& state, const std::string& name, Prepare&& prepare, Operation&& operation) {
    std::uint64_t children = 0;
    for (auto _ : state) {
        // `prepare` runs with the clock paused and before the child count is taken, so neither its
        // time nor its children count.
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        auto before = CommandRuntimeProcessRunner::launchedChildCount();
        operation();
        children += CommandRuntimeProcessRunner::launchedChildCount() - before;
    }
    // Averages the children of `operation` only.
    childrenPerCall[name] = static_cast<double>(children) / static_cast<double>(state.iterations());
    state.counters["children"] = childrenPerCall[name];
}

void BM_ListWithRuntime(benchmark::State& state) {
    Server server("list-" + std::to_string(state.range(0)));
    // Adds and runs N "sleep 600" commands before timing. At 50 this means 50 run calls and 50
    // running commands.
    for (int index = 0; index < state.range(0); ++index) server.call(toolCall("run_command", server.idArgument(server.add("sleep 600"))));
    const std::string request = toolCall("list_commands", R"({"includeRuntime":true})");
    measure(state, "list/" + std::to_string(state.range(0)), [] {}, [&] { benchmark::DoNotOptimize(server.call(request)); });
}

void BM_ListPanesOfEverySession(benchmark::State& state) {
    // The floor: a single listing of every pane with its pid and session name.
    for (auto _ : state) benchmark::DoNotOptimize(world->tmux({"list-panes", "-a", "-F", "#{pane_pid}\t#{session_name}"}));
}

void BM_RunInAFreshSession(benchmark::State& state) {
    Server server("fresh");
    std::optional<SavedCommand> command;
    measure(
        state, "run fresh",
        [&] {
            // Kills the previous iteration's session so sessions do not pile up. A brand-new
            // command each time guarantees that `run_command` always starts a fresh session.
            if (command) world->tmux({"kill-session", "-t", command->sessionName()});
            command = server.add("sleep 600");
        },
        [&] { benchmark::DoNotOptimize(server.call(toolCall("run_command", server.idArgument(*command)))); });
}

void BM_BareNewSessionUntilItsPrompt(benchmark::State& state) {
    // Resolved once, outside the timed loop.
    std::string shell = interactiveSessionShell(locateUserShell()).string();
    for (auto _ : state) {
        // The session name "bare" is reused, which only works because each iteration kills it
        // before the next one starts.
        world->tmux({"new-session", "-d", "-s", "bare", "-c", world->workingDirectory(), shell + " -l -i"});
        // Polls every 5 ms until the pane shows any non-blank text. That text is taken as the
        // prompt, and the timing ends there.
        while (trimmed(world->tmux({"capture-pane", "-p", "-t", "bare"}).output).empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        state.PauseTiming();
        // Killing the session stays out of the time.
        world->tmux({"kill-session", "-t", "bare"});
        state.ResumeTiming();
    }
}

void BM_RunInAnExistingSession(benchmark::State& state) {
    Server server("existing");
    auto command = server.add("sleep 600");
    // The first run happens untimed, so that the first `prepare` has a running command to stop.
    server.call(toolCall("run_command", server.idArgument(command)));
    measure(
        state, "run existing", [&] { server.call(toolCall("stop_command", server.idArgument(command))); },
        [&] { benchmark::DoNotOptimize(server.call(toolCall("run_command", server.idArgument(command)))); });
}

void BM_Stop(benchmark::State& state) {
    Server server("stop");
    auto command = server.add("sleep 600");
    measure(
        state, "stop", [&] { server.call(toolCall("run_command", server.idArgument(command))); },
        [&] { benchmark::DoNotOptimize(server.call(toolCall("stop_command", server.idArgument(command)))); });
}

void BM_Restart(benchmark::State& state) {
    Server server("restart");
    auto command = server.add("sleep 600");
    // Started once, because the timed restart leaves the command running for the next iteration,
    // so no `prepare` is needed.
    server.call(toolCall("run_command", server.idArgument(command)));
    measure(state, "restart", [] {}, [&] {
        benchmark::DoNotOptimize(server.call(toolCall("restart_command", server.idArgument(command))));
    });
}

// Ten iterations per argument bound how many tmux sessions each run creates and kills.
BENCHMARK(BM_ListWithRuntime)->Arg(1)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_ListPanesOfEverySession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RunInAFreshSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_BareNewSessionUntilItsPrompt)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RunInAnExistingSession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Stop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Restart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
}  // namespace tavrin

int main(int argc, char** argv) {
    tavrin::World world;
    tavrin::world = &world;
    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;

    double listPanes = reporter.realTime("BM_ListPanesOfEverySession");
    // The list-panes time is the floor that each listing below is divided by.
    std::printf("\nlist_commands with runtime (one tmux list-panes -a: %.1f ms):\n", listPanes);
    for (int running : {1, 20, 50}) {
        double time = reporter.realTime("BM_ListWithRuntime/" + std::to_string(running));
        // `operator[]` returns 0 for a key that was never recorded, so a missing benchmark prints
        // 0 children.
        std::printf("  %2d running: %.1f ms, %.1f children, %.2fx the listing\n", running, time,
                    tavrin::childrenPerCall["list/" + std::to_string(running)], time / listPanes);
    }
    double fresh = reporter.realTime("BM_RunInAFreshSession");
    double bare = reporter.realTime("BM_BareNewSessionUntilItsPrompt");
    // The ratio of the fresh run to the bare session, to compare against the 1.5x target.
    std::printf("run_command in a fresh session: %.1f ms beside a bare session at its prompt %.1f ms: %.2fx (target 1.5x)\n",
                fresh, bare, fresh / bare);
    std::printf("children per call: run fresh %.1f, run existing %.1f, stop %.1f, restart %.1f\n",
                tavrin::childrenPerCall["run fresh"], tavrin::childrenPerCall["run existing"],
                tavrin::childrenPerCall["stop"], tavrin::childrenPerCall["restart"]);
    return 0;
}
