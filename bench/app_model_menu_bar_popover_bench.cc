// The menu-bar popover's costs on the main loop.
// 1. A two-second drag of its bottom strip at 120 motions a second: the time
//    of one setHeight (target 0.1 ms) and the settings writes the drag makes
//    (target at most 9).
// 2. Its list under All while a search is typed ("w", then "we"; and the two
//    terms "web 1"), in custom and A–Z order, over 1,000, 5,000 and 10,000
//    commands: the time per keystroke (target at most 4 ms at 5,000, Release),
//    and a monitoring pass that changes nothing (target 20 us, recomputing
//    nothing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/viewmodels/manual_main_loop_runtime.h"
#include "app/viewmodels/menu_bar_command_list_state.h"
#include "app/viewmodels/menu_bar_popover_height_store.h"
#include "summary_reporter.h"
#include "support/instant_model_services.h"
#include "support/temporary_root.h"

namespace {

using namespace tavrin;
using namespace tavrin::bench;
using namespace std::chrono_literals;

std::filesystem::path root;
double writesPerDrag = 0;

// Counts the replacements of the settings file.
std::shared_ptr<SettingsStore> countingSettings(const std::filesystem::path& file, int& writes) {
    auto settings = std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, file);
    settings->setBeforeReplaceHook([&writes] { ++writes; });
    return settings;
}

void HeightDragAt120PerSecond(benchmark::State& state) {
    int writes = 0;
    auto settings = countingSettings(root / "drag.json", writes);
    auto runtime = std::make_shared<ManualMainLoopRuntime>();
    constexpr int kMotions = 240;  // two seconds
    const auto step = std::chrono::nanoseconds(1s) / 120;
    int drags = 0;
    std::chrono::nanoseconds inSetHeight{0};
    for (auto _ : state) {
        MenuBarPopoverHeightStore store(settings, runtime);
        for (int i = 0; i < kMotions; ++i) {
            // Down and up again, so the height keeps changing.
            const double height = 300 + (i < kMotions / 2 ? i : kMotions - i) * 2.0;
            auto begin = std::chrono::steady_clock::now();
            store.setHeight(height);
            inSetHeight += std::chrono::steady_clock::now() - begin;
            runtime->advance(step);
        }
        runtime->advance(1s);  // the last value's write
        ++drags;
    }
    writesPerDrag = static_cast<double>(writes) / drags;
    state.counters["writes_per_drag"] = writesPerDrag;
    state.counters["us_per_setHeight"] =
        std::chrono::duration<double, std::micro>(inSetHeight).count() / (static_cast<double>(drags) * kMotions);
}

struct ListWorld {
    std::shared_ptr<ManualMainLoopRuntime> runtime = std::make_shared<ManualMainLoopRuntime>();
    std::shared_ptr<InstantStore> store = std::make_shared<InstantStore>();
    std::shared_ptr<InstantTmux> tmux = std::make_shared<InstantTmux>();
    std::shared_ptr<CommandListModel> model;
    MenuBarCommandSnapshot snapshot;
    std::unique_ptr<MenuBarCommandListState> list;

    ListWorld(int count, CommandSortOrder order) {
        for (int i = 0; i < count; ++i) {
            store->list.push_back(SavedCommand::make(Uuid::random(), "service " + std::to_string(i),
                                                     "/srv/app " + std::to_string(i % 37), "npm run dev",
                                                     Timestamp(787654321.0 + i)));
        }
        auto folder = root / ("list-" + std::to_string(count));
        std::filesystem::create_directories(folder);
        model = makeInstantModel(folder, runtime, store, tmux);
        auto settings = std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, folder / "settings.json");
        settings->setValue("menuBarCommandSortOrder", std::string(rawValue(order)));
        list = std::make_unique<MenuBarCommandListState>(model, snapshot,
                                                          std::make_shared<ObservedSettingsStore>(settings));
        list->filteredCommands();  // sorted once, as the popover does when it opens
    }
};

void TypingUnderAll(benchmark::State& state) {
    const auto order = state.range(1) == 0 ? CommandSortOrder::custom : CommandSortOrder::nameAscending;
    ListWorld world(static_cast<int>(state.range(0)), order);
    const std::vector<std::string> keystrokes{"w", "we", "", "web", "web 1", ""};
    std::size_t listed = 0;
    for (auto _ : state) {
        for (const auto& text : keystrokes) {
            world.list->setSearchText(text);
            listed += world.list->filteredCommands().size();
        }
    }
    benchmark::DoNotOptimize(listed);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keystrokes.size()));
}

void UnchangedMonitoringPass(benchmark::State& state) {
    ListWorld world(static_cast<int>(state.range(0)), CommandSortOrder::nameAscending);
    world.list->setSearchText("web 1");
    world.list->filteredCommands();
    const auto before = world.list->computations();
    for (auto _ : state) {
        // A pass that finds nothing new notifies nothing; the list is read
        // again as a redraw would.
        benchmark::DoNotOptimize(world.list->content());
        benchmark::DoNotOptimize(world.list->filteredCommands().size());
        benchmark::DoNotOptimize(world.list->canReorderCommands());
    }
    state.counters["recomputations"] = static_cast<double>(world.list->computations() - before);
}

BENCHMARK(HeightDragAt120PerSecond)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TypingUnderAll)
    ->ArgsProduct({{1000, 5000, 10000}, {0, 1}})
    ->ArgNames({"commands", "az"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UnchangedMonitoringPass)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-popover-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    root = pattern;
    tavrin::bench::SummaryReporter reporter;
    const bool ran = tavrin::bench::runBenchmarks(argc, argv, &reporter);
    std::filesystem::remove_all(root);
    if (!ran) return 1;
    const double keystroke = std::max(reporter.realTime("TypingUnderAll/commands:5000/az:0"),
                                      reporter.realTime("TypingUnderAll/commands:5000/az:1")) / 6.0;
    std::printf("Keystroke under All at 5,000 commands: %.2f ms (target at most 4 ms, %.2f of it)\n", keystroke,
                keystroke / 4.0);
    const double pass = reporter.realTime("UnchangedMonitoringPass/5000");
    std::printf("Unchanged monitoring pass: %.2f us (target 20 us, %.2f of it)\n", pass, pass / 20.0);
    std::printf("Drag of two seconds: %.0f settings writes (target at most 9)\n", writesPerDrag);
    return 0;
}
