#pragma once

// A console reporter that also keeps each benchmark's real time per iteration
// (in its display unit), so a program can print the figure its target names.
#include <benchmark/benchmark.h>

#include <map>
#include <unistd.h>
#include <string>

namespace tavrin::bench {

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    SummaryReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                realTimes_[run.run_name.function_name] = run.GetAdjustedRealTime();
                // "BM_Name/<args>" for benchmarks run at several arguments.
                if (!run.run_name.args.empty()) {
                    realTimes_[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
                }
                realTimes_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // By function name (the last argument run wins) or by full name with its
    // arguments ("Save/100"). NaN when the benchmark did not run.
    double realTime(const std::string& name) const {
        auto it = realTimes_.find(name);
        return it == realTimes_.end() ? __builtin_nan("") : it->second;
    }

private:
    std::map<std::string, double> realTimes_;
};

// Runs the registered benchmarks through `reporter` (the console's when null);
// false on arguments the library does not know.
inline bool runBenchmarks(int& argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    if (reporter) benchmark::RunSpecifiedBenchmarks(reporter);
    else benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

}  // namespace tavrin::bench
