// Requests on one long-lived server: round trips over the pipes ("ping",
// "tools/list") and the server's own time per request, measured in process
// through the same handler. Target: under 50 us of server time per "tools/list".

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "mcp/mcp_request_handler.h"
#include "support/stdio_child.h"

namespace {

using tavrin::bench::StdioChild;

const std::string kPing = R"({"jsonrpc":"2.0","id":7,"method":"ping"})";
const std::string kToolsList = R"({"jsonrpc":"2.0","id":8,"method":"tools/list"})";

void roundTrips(benchmark::State& state, const std::string& request) {
    std::string home = tavrin::bench::makeTemporaryFolder();
    {
        StdioChild server(TAVRIN_MCP_EXECUTABLE, tavrin::bench::serverEnvironment(home));
        const std::string line = request + "\n";
        for (auto _ : state) {
            server.write(line);
            benchmark::DoNotOptimize(server.readLine());
        }
        state.SetItemsProcessed(state.iterations());
    }
    std::filesystem::remove_all(home);
}

void serverTime(benchmark::State& state, const std::string& request) {
    std::ostringstream errors;
    tavrin::MCPRequestHandler handler(std::make_unique<tavrin::MCPCommandTools>(),
                                      tavrin::MCPRequestHandler::loadSkillCatalog(errors, TAVRIN_MCP_RESOURCES));
    std::size_t bytes = 0;
    const tavrin::MCPResponseWriter write = [&](std::string_view line) { bytes += line.size(); };
    for (auto _ : state) handler.handle(request, write);
    state.SetItemsProcessed(state.iterations());
    state.counters["response_bytes"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

void BM_PingRoundTrip(benchmark::State& state) { roundTrips(state, kPing); }
void BM_ToolsListRoundTrip(benchmark::State& state) { roundTrips(state, kToolsList); }
void BM_PingServerTime(benchmark::State& state) { serverTime(state, kPing); }
void BM_ToolsListServerTime(benchmark::State& state) { serverTime(state, kToolsList); }

BENCHMARK(BM_PingRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToolsListRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PingServerTime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToolsListServerTime)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
