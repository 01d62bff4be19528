// Store load and save against a bare parse and dump of the same bytes: the lock
// and the file I/O must not dominate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <unistd.h>

#include "core/command_store.h"
#include "core/file_system.h"
#include "core/json_decoding.h"

namespace {

using namespace tavrin;

std::filesystem::path freshRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-bench-XXXXXX").string();
    // `mkdtemp` rewrites the trailing "XXXXXX" in place, which is why the string's writable buffer
    // is passed. The returned name is the directory it created.
    return ::mkdtemp(pattern.data());
}

std::vector<SavedCommand> commands(int count) {
    std::vector<SavedCommand> list;
    for (int i = 0; i < count; ++i) {
        // Odd indices get a name and even ones get none, so the file holds both shapes of the
        // optional field. Ports run 3000+i, and timestamps differ by one second per command.
        list.push_back(SavedCommand::make(Uuid::random(), i % 2 ? std::optional<std::string>("service " + std::to_string(i)) : std::nullopt,
                                          "/home/dev/projects/app-" + std::to_string(i), "npm run dev -- --port " + std::to_string(3000 + i),
                                          Timestamp(787654321.123 + i)));
    }
    return list;
}

double secondsPerCall(const std::function<void()>& call, int calls) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i) call();
    // Average seconds per call over the steady clock. The caller must pass a positive `calls`.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

// Also reports the load's time as a multiple of a bare parse of the same bytes.
void StoreLoad(benchmark::State& state) {
    auto root = freshRoot();
    CommandStore store{ApplicationPaths(root)};
    // Saved once with revision 1, so that the loop below measures only `load`.
    store.save(commands(static_cast<int>(state.range(0))), 1);
    // The bare parse uses exactly the bytes that `load` reads from disk.
    std::string bytes = readFile(ApplicationPaths(root).commandsFile());
    // Timed by hand around the whole loop, rather than through the framework, so that the ratio
    // below uses the same clock as `secondsPerCall`.
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(store.load());
    double load = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    // At least 1, so that `secondsPerCall` never divides by zero. Otherwise the parse runs as many
    // times as the load did.
    int calls = std::max(1, static_cast<int>(state.iterations()));
    double parse = secondsPerCall([&] { benchmark::DoNotOptimize(Json::parse(bytes)); }, calls);
    // For example, a 300 µs load against a 200 µs parse gives 1.5.
    state.counters["x_bare_parse"] = load / parse;
    std::filesystem::remove_all(root);
}

void BareParse(benchmark::State& state) {
    // Built entirely in memory, so no lock or file is involved.
    std::string bytes = writePrettyJson(encodeCommands(commands(static_cast<int>(state.range(0)))));
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(bytes));
}

void StoreSave(benchmark::State& state) {
    auto root = freshRoot();
    CommandStore store{ApplicationPaths(root)};
    auto list = commands(static_cast<int>(state.range(0)));
    std::int64_t revision = 0;
    // The revision rises on each save (1, 2, 3, …).
    for (auto _ : state) store.save(list, ++revision);
    std::filesystem::remove_all(root);
}

void BareDump(benchmark::State& state) {
    Json json = encodeCommands(commands(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(json.dump(2));
}

BENCHMARK(StoreLoad)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareParse)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StoreSave)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareDump)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
