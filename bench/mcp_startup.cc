// Whole-process cost of the server: start, answer "initialize", exit at the end
// of input; side by side with a minimal C++ program that reads one line and
// writes one line. Target: the server within 3x of the baseline.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "support/stdio_child.h"

namespace {

using tavrin::bench::StdioChild;

const std::string kInitialize =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},)"
    R"("clientInfo":{"name":"bench","version":"1"}}})" "\n";

void startAnswerExit(benchmark::State& state, const std::string& program) {
    std::string home = tavrin::bench::makeTemporaryFolder();
    auto environment = tavrin::bench::serverEnvironment(home);
    for (auto _ : state) {
        StdioChild child(program, environment);
        child.write(kInitialize);
        benchmark::DoNotOptimize(child.readLine());
        child.closeInput();
        if (child.wait() != 0) state.SkipWithError("non-zero exit");
    }
    std::filesystem::remove_all(home);
}

void BM_BaselineReadLineWriteLine(benchmark::State& state) { startAnswerExit(state, TAVRIN_BENCH_ECHO_LINE); }
void BM_ServerStartInitializeExit(benchmark::State& state) { startAnswerExit(state, TAVRIN_MCP_EXECUTABLE); }

BENCHMARK(BM_BaselineReadLineWriteLine)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServerStartInitializeExit)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration to print the ratio at the end.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto baseline = reporter.times.find("BM_BaselineReadLineWriteLine");
    auto server = reporter.times.find("BM_ServerStartInitializeExit");
    if (baseline != reporter.times.end() && server != reporter.times.end() && baseline->second > 0) {
        double ratio = server->second / baseline->second;
        std::cout << "start + initialize + exit: server " << server->second << " us, baseline " << baseline->second
                  << " us, ratio " << ratio << " (target <= 3): " << (ratio <= 3 ? "met" : "NOT met") << std::endl;
    }
    benchmark::Shutdown();
    return 0;
}
