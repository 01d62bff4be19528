// What one monitoring pass and one reload cost the dashboard's table at 1,000
// rows: a pass that changes one command's state splices nothing and redraws
// only that row; a reload adding one command is one splice of one row. The
// target is the splice computation under 1 ms at 1,000 rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <vector>

#include "app/viewmodels/command_row_states.h"
#include "app/viewmodels/command_table_order.h"
#include "summary_reporter.h"

namespace {

using namespace tavrin;

std::vector<SavedCommand> commands(int count) {
    std::vector<SavedCommand> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(SavedCommand::make(Uuid::random(), "service " + std::to_string(i), "/srv/app",
                                          "npm run dev", Timestamp(787654321.0 + i)));
    }
    return list;
}

std::vector<Uuid> ids(const std::vector<SavedCommand>& list) {
    std::vector<Uuid> out;
    for (const auto& command : list) out.push_back(command.id);
    return out;
}

// A pass: the same rows, one command newly running.
void MonitoringPassOneStateChange(benchmark::State& state) {
    const auto list = commands(static_cast<int>(state.range(0)));
    const auto rows = ids(list);
    CommandRowStates rowStates;
    rowStates.update(list, {}, {}, {});
    bool running = false;
    std::size_t splices = 0, redrawn = 0;
    for (auto _ : state) {
        running = !running;
        std::set<Uuid> runningIDs;
        if (running) runningIDs.insert(list[500 % list.size()].id);
        if (rowSplice(rows, ids(list))) ++splices;
        redrawn += rowStates.update(list, runningIDs, {}, {}).size();
    }
    state.counters["splices_per_pass"] = static_cast<double>(splices) / static_cast<double>(state.iterations());
    state.counters["rows_redrawn_per_pass"] = static_cast<double>(redrawn) / static_cast<double>(state.iterations());
}

// A reload: one command added in the middle.
void ReloadAddingOneCommand(benchmark::State& state) {
    auto list = commands(static_cast<int>(state.range(0)));
    const auto before = ids(list);
    auto after = before;
    after.insert(after.begin() + static_cast<std::ptrdiff_t>(after.size() / 2), Uuid::random());
    std::size_t splices = 0, rowsAdded = 0;
    for (auto _ : state) {
        auto splice = rowSplice(before, after);
        benchmark::DoNotOptimize(splice);
        if (splice) {
            ++splices;
            rowsAdded += splice->added.size() + splice->removed;
        }
    }
    state.counters["splices_per_reload"] = static_cast<double>(splices) / static_cast<double>(state.iterations());
    state.counters["rows_touched_per_reload"] = static_cast<double>(rowsAdded) / static_cast<double>(state.iterations());
}

BENCHMARK(MonitoringPassOneStateChange)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReloadAddingOneCommand)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;
    const double splice = reporter.realTime("ReloadAddingOneCommand/1000");
    std::printf("Splice computation at 1,000 rows: %.1f us (target under 1000 us, %.3f of it)\n", splice,
                splice / 1000.0);
    return 0;
}
