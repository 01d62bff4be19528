#pragma once

// The main of a benchmark program whose benchmarks write files: a fresh
// temporary folder named after the program, removed after the run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavrin::bench {

inline int runInTemporaryRoot(int argc, char** argv, const std::string& name, std::filesystem::path& root) {
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return 1;
    root = pattern;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(root);
    return 0;
}

// Counters of the mean wall time per iteration since `start` against a target.
inline void reportAgainstTarget(benchmark::State& state, std::chrono::steady_clock::time_point start, const char* unit,
                                double perSecond, double target) {
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * perSecond /
                     static_cast<double>(state.iterations());
    state.counters[unit] = elapsed;
    state.counters[std::string("target_") + unit] = target;
    state.counters["of_target"] = elapsed / target;  // below 1 meets the target
}

}  // namespace tavrin::bench
