// The server's line splitting: one long line fed in 64 KiB reads, as the stdio
// loop reads it. Lines of 25, 50 and 100 MB pass the cap and are dropped as
// they arrive; lines of 8 and 16 MiB stay within it and are kept. Target: the
// time grows linearly (100 MB within 2.2x of 50 MB).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "mcp/mcp_line_splitter.h"
#include "summary_reporter.h"

namespace {

constexpr std::size_t kRead = 64 * 1024;
constexpr std::size_t kMB = 1000 * 1000;
constexpr std::size_t kMiB = 1024 * 1024;

void splitOneLine(benchmark::State& state, std::size_t bytes) {
    const std::string read(kRead, 'x');
    const std::string last = std::string(bytes % kRead, 'x') + "\n";
    std::size_t lines = 0;
    for (auto _ : state) {
        tavrin::MCPLineSplitter splitter;
        for (std::size_t fed = 0; fed + kRead <= bytes; fed += kRead) {
            splitter.append(read);
            while (auto line = splitter.next()) ++lines;
        }
        splitter.append(last);
        while (auto line = splitter.next()) ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Split25MBLine(benchmark::State& state) { splitOneLine(state, 25 * kMB); }
void BM_Split50MBLine(benchmark::State& state) { splitOneLine(state, 50 * kMB); }
void BM_Split100MBLine(benchmark::State& state) { splitOneLine(state, 100 * kMB); }
void BM_Split8MiBLine(benchmark::State& state) { splitOneLine(state, 8 * kMiB); }
void BM_Split16MiBLine(benchmark::State& state) { splitOneLine(state, 16 * kMiB); }

}  // namespace

BENCHMARK(BM_Split25MBLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split50MBLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split100MBLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split8MiBLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Split16MiBLine)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;

    double fifty = reporter.realTime("BM_Split50MBLine");
    double hundred = reporter.realTime("BM_Split100MBLine");
    if (!std::isnan(fifty) && !std::isnan(hundred)) {
        std::printf("100 MB line / 50 MB line: %.2fx (target: at most 2.2x)\n", hundred / fifty);
    }
    double eight = reporter.realTime("BM_Split8MiBLine");
    double sixteen = reporter.realTime("BM_Split16MiBLine");
    if (!std::isnan(eight) && !std::isnan(sixteen)) {
        std::printf("16 MiB line / 8 MiB line (kept whole): %.2fx (linear: about 2x)\n", sixteen / eight);
    }
    return 0;
}
