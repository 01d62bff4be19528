// The notifier's pass over "Completions" with 10, 1,000 and 10,000 run records:
// all still running (what every monitoring pass reads while commands run), and
// all ended (consumed and deleted in one pass; no application is registered,
// so no notification goes out).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/services/completion_notifier.h"
#include "core/json_writer.h"
#include "support/temporary_root.h"

namespace {

std::filesystem::path gRoot;

tavrin::ApplicationPaths freshPaths(const std::string& name) {
    std::filesystem::path root = gRoot / name;
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Completions");
    return tavrin::ApplicationPaths(root);
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Plain writes: the benchmark measures the reading side, not the writers.
void writeRuns(const tavrin::ApplicationPaths& paths, std::int64_t count, bool ended) {
    const auto command = tavrin::Uuid::random();
    for (std::int64_t i = 0; i < count; ++i) {
        tavrin::CommandCompletion record{tavrin::Uuid::random(), command, "web " + std::to_string(i),
                                         tavrin::Timestamp::now()};
        writeText(record.recordFile(paths), tavrin::writeCompactJson(record.toJson()));
        if (ended) writeText(record.exitFile(paths), i % 3 == 0 ? "130\n" : "0\n");
    }
}

void BM_RefreshWithRunningRecords(benchmark::State& state) {
    auto paths = freshPaths("running");
    writeRuns(paths, state.range(0), false);
    tavrin::CompletionNotifier notifier;
    for (auto _ : state) notifier.refresh(paths);
    state.counters["records"] = static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefreshWithRunningRecords)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_RefreshConsumingEndedRecords(benchmark::State& state) {
    auto paths = freshPaths("ended");
    tavrin::CompletionNotifier notifier;
    for (auto _ : state) {
        state.PauseTiming();
        writeRuns(paths, state.range(0), true);
        state.ResumeTiming();
        notifier.refresh(paths);
    }
    state.counters["records"] = static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefreshConsumingEndedRecords)->Arg(10)->Arg(1000)->Arg(10000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tavrin::bench::runInTemporaryRoot(argc, argv, "tavrin-notifier-bench", gRoot); }
