// One keystroke through the palette's state: the query one character longer,
// the change reactions, then the lists read as often as a redraw reads them,
// over 1,000, 5,000 and 10,000 commands and 20 workspaces. Target: at most
// 4 ms at 5,000. A model change outside the palette's inputs (a branch)
// recomputes nothing: target 20 µs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_palette_view_state.h"
#include "app/viewmodels/manual_main_loop_runtime.h"
#include "core/settings_store.h"
#include "summary_reporter.h"

namespace {

using namespace tavrin;

class MemoryStorage : public CommandListStorage {
public:
    // Keeps the commands in memory: load returns them, and save applies each edit in order to that
    // list and returns the result, ignoring its second argument.
    explicit MemoryStorage(std::vector<SavedCommand> commands) : commands_(std::move(commands)) {}
    std::vector<SavedCommand> load() override { return commands_; }
    std::vector<SavedCommand> save(const std::vector<CommandEdit>& edits, std::int64_t) override {
        for (const auto& edit : edits) edit.apply(commands_);
        return commands_;
    }

private:
    std::vector<SavedCommand> commands_;
};

// The typing of "web dev", and back to empty.
const char* const kKeystrokes[] = {"w", "we", "web", "web ", "web d", "web de", "web dev", ""};

// A folder of this run's own for the settings and data paths.
std::filesystem::path root;

// One palette per command count; its runtime, model and view state are kept alive together through
// shared pointers.
struct Palette {
    std::shared_ptr<ManualMainLoopRuntime> runtime = std::make_shared<ManualMainLoopRuntime>();
    std::shared_ptr<CommandListModel> model;
    std::shared_ptr<CommandPaletteViewState> state;

    explicit Palette(int size) {
        const char* projects[] = {"web", "api", "billing", "dashboard", "worker", "docs", "auth", "search"};
        const char* lines[] = {"npm run dev", "pnpm test --watch", "cargo watch -x run", "go run ./cmd/server"};
        std::vector<SavedCommand> commands;
        for (int i = 0; i < size; ++i) {
            const std::string project = projects[i % 8];
            // Each title is the project plus the position, e.g. i = 9 gives "api 9" in the folder
            // ending "api-1".
            commands.push_back(SavedCommand::make(Uuid::random(), project + " " + std::to_string(i),
                                                  "/home/dev/src/" + project + "-" + std::to_string(i / 8),
                                                  lines[i % 4], Timestamp(0)));
        }
        CommandListModel::Services services;
        services.runtime = runtime;
        // Commands stay in memory, but the recent-command settings go to a file under root, so
        // root must be set before the first palette is made.
        services.store = std::make_shared<MemoryStorage>(commands);
        services.recentCommandStore = std::make_shared<RecentCommandStore>(
            std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, root / "settings.json"));
        services.completionNotifier = std::make_shared<CompletionNotifier>();
        model = CommandListModel::create(ApplicationPaths(root / "data"), services);
        CommandPaletteViewState::Handlers handlers;
        handlers.dismiss = [] {};
        CommandPaletteViewState::Seams seams;
        seams.applications = [] { return std::vector<OpenInApplication>{}; };
        state = CommandPaletteViewState::create(model, handlers, {}, seams);
        std::vector<SavedWorkspace> workspaces;
        for (int w = 0; w < 20; ++w) {
            std::vector<Uuid> members;
            // Workspace w takes every 37th command starting at position w, e.g. 0, 37, 74, ... for
            // w = 0. With only 20 workspaces, commands whose position mod 37 is 20 or more belong
            // to none.
            for (int i = w; i < size; i += 37) members.push_back(commands[static_cast<std::size_t>(i)].id);
            workspaces.push_back(SavedWorkspace::make(Uuid::random(), "Workspace " + std::to_string(w), members,
                                                      std::nullopt));
        }
        state->setWorkspaceData(encodeWorkspaces(workspaces));
        state->prepareForPresentation();
    }

    // What one redraw of the card reads.
    void redraw() {
        // Each list is read three times per redraw, so reads repeated after one change are part of
        // the timing.
        for (int i = 0; i < 3; ++i) {
            benchmark::DoNotOptimize(state->paletteItems().size());
            benchmark::DoNotOptimize(state->selectableItemIDs().size());
            benchmark::DoNotOptimize(state->visibleWorkspaces().size());
            benchmark::DoNotOptimize(state->selectedItem());
        }
    }
};

std::map<int, std::unique_ptr<Palette>>& palettes() {
    static std::map<int, std::unique_ptr<Palette>> made;
    return made;
}

Palette& palette(int size) {
    // operator[] inserts an empty pointer on first use, and the next line fills it;
    // BM_UnrelatedModelChange at 5,000 reuses the palette that BM_Keystroke built.
    auto& made = palettes()[size];
    if (!made) made = std::make_unique<Palette>(size);
    return *made;
}

void BM_Keystroke(benchmark::State& state) {
    Palette& p = palette(static_cast<int>(state.range(0)));
    std::size_t key = 0;
    for (auto _ : state) {
        // Cycling through the eight queries, typed one character at a time and then cleared, makes
        // each iteration one keystroke, and the average includes the jump back to empty.
        p.state->setQuery(kKeystrokes[key]);
        p.redraw();
        key = (key + 1) % std::size(kKeystrokes);
    }
}

void BM_UnrelatedModelChange(benchmark::State& state) {
    Palette& p = palette(static_cast<int>(state.range(0)));
    // A palette shared with BM_Keystroke can be left at any query, so it is set to "web" before
    // timing.
    p.state->setQuery("web");
    for (auto _ : state) {
        // A branch or favicon arriving: the model notifies its readers.
        p.model->gitBranchesByCommandID().signalChanged().emit();
        p.model->faviconImagesByCommandID().signalChanged().emit();
        p.redraw();
    }
}

BENCHMARK(BM_Keystroke)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnrelatedModelChange)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "palette-state-bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why the string's own buffer is passed; it
    // returns null on failure.
    if (!::mkdtemp(pattern.data())) return 1;
    root = pattern;
    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;
    std::printf("\none keystroke through the palette state with a redraw's reads, in ms (target at 5,000: 4 ms):\n");
    for (int size : {1000, 5000, 10000}) {
        const double ms = reporter.realTime("BM_Keystroke/" + std::to_string(size));
        // The NaN test skips sizes with no result; the percentage is taken against 4 ms, e.g. 3 ms
        // prints 75%.
        if (ms == ms) std::printf("  %6d commands: %.3f ms (%.0f%% of the target)\n", size, ms, ms / 4.0 * 100);
    }
    const double unrelated = reporter.realTime("BM_UnrelatedModelChange/5000");
    if (unrelated == unrelated) {
        std::printf("a model change outside the palette's inputs, 5,000 commands: %.2f us (target 20 us)\n",
                    unrelated);
    }
    // The palettes, and the models they hold, are destroyed before the files under root are
    // deleted.
    palettes().clear();
    std::filesystem::remove_all(root);
    return 0;
}
