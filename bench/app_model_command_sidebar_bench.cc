// What the sidebar's row list costs with 50 workspaces, all expanded, over
// 1,000 commands sorted by name: building it (each workspace's members in the
// shown order) is to stay under 2 ms; one command's state change redraws the
// one row that shows it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <vector>

#include "app/models/command_sort_order.h"
#include "app/viewmodels/command_row_states.h"
#include "app/viewmodels/command_sidebar_rows.h"
#include "summary_reporter.h"

namespace {

using namespace tavrin;

// Workspace w takes commands w, w + 50, w + 100 and so on, so each of the 50 workspaces holds 20
// members and every command is in exactly one of them.
constexpr int kWorkspaces = 50;
constexpr int kCommands = 1000;

struct Fixture {
    std::vector<SavedCommand> commands;
    std::vector<SavedWorkspace> workspaces;
    std::set<Uuid> expanded;

    Fixture() {
        for (int i = 0; i < kCommands; ++i) {
            // Since 7919 shares no factor with 1,000, multiplying by it modulo 1,000 permutes the
            // numbers: titles are distinct but out of order, e.g. i = 1 gives "service 919".
            commands.push_back(SavedCommand::make(Uuid::random(), "service " + std::to_string((i * 7919) % kCommands),
                                                  "/srv/app", "npm run dev", Timestamp(787654321.0 + i)));
        }
        for (int w = 0; w < kWorkspaces; ++w) {
            std::vector<Uuid> members;
            for (int i = w; i < kCommands; i += kWorkspaces) members.push_back(commands[i].id);
            workspaces.push_back(SavedWorkspace::make(Uuid::random(), "workspace " + std::to_string(w), members,
                                                      std::nullopt));
            expanded.insert(workspaces.back().id);
        }
    }
};

void BuildRowList(benchmark::State& state) {
    Fixture fixture;
    // Sorting happens once, outside the loop, so only the section build is timed.
    const auto shown = sorted(CommandSortOrder::nameAscending, fixture.commands);
    std::size_t rows = 0;
    for (auto _ : state) {
        auto sections = sidebarSections(fixture.workspaces, shown, fixture.expanded);
        // rows holds the sections plus their command entries, counted from the last pass.
        rows = sections.size();
        for (const auto& section : sections) rows += section.commands.size();
        benchmark::DoNotOptimize(sections);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// A pass in which one command starts: the rows to redraw are those showing it.
void OneStateChange(benchmark::State& state) {
    Fixture fixture;
    const auto shown = sorted(CommandSortOrder::nameAscending, fixture.commands);
    const auto sections = sidebarSections(fixture.workspaces, shown, fixture.expanded);
    CommandRowStates rowStates;
    // A first update records every command's initial state, so the timed updates report only the
    // command that changes.
    rowStates.update(shown, {}, {}, {});
    bool running = false;
    std::size_t redrawn = 0;
    for (auto _ : state) {
        // Flipping on each pass makes every iteration a change: shown[500] starts running, then
        // stops on the next pass.
        running = !running;
        std::set<Uuid> runningIDs;
        if (running) runningIDs.insert(shown[500].id);
        auto changed = rowStates.update(shown, runningIDs, {}, {});
        for (const auto& section : sections) {
            // Counts the rows whose command is in the changed set; a command shown in several
            // sections would count once per row.
            for (const auto& command : section.commands) redrawn += changed.count(command.id);
        }
    }
    state.counters["rows_redrawn_per_change"] =
        static_cast<double>(redrawn) / static_cast<double>(state.iterations());
}

BENCHMARK(BuildRowList)->Unit(benchmark::kMicrosecond);
BENCHMARK(OneStateChange)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;
    const double build = reporter.realTime("BuildRowList");
    std::printf("Sidebar row list, 50 workspaces expanded over 1,000 commands: %.1f us (target under 2000 us, %.3f of it)\n",
                build, build / 2000.0);
    return 0;
}
