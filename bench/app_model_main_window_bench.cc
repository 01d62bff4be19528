// What the main window's selection rule costs on every endpoint change: the
// dashboard of a 500-member workspace in A–Z order, the settings file read
// afresh, the selected command outside the workspace (so the rule looks for
// the first visible one). Target: under 2 ms at 1,000 commands.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "app/viewmodels/main_window_state.h"
#include "app/viewmodels/manual_main_loop_runtime.h"
#include "core/command_store.h"
#include "summary_reporter.h"

namespace tavrin {
namespace {

std::filesystem::path root;

class NoClipboard : public Clipboard {
public:
    void setText(const std::string&) override {}
};

void SelectFirstVisibleCommand(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto folder = root / std::to_string(count);
    std::filesystem::create_directories(folder);
    ApplicationPaths paths(folder / "data");
    std::vector<SavedCommand> list;
    for (int i = 0; i < count; ++i) {
        // Titles out of order, so A–Z has to compare.
        list.push_back(SavedCommand::make(Uuid::random(), "service " + std::to_string((i * 7919) % count), "/srv/app",
                                          "npm run dev", Timestamp(787654321.0 + i)));
    }
    CommandStore(paths).save(list, 1);
    auto settings = std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, folder / "settings.json");
    SavedWorkspace workspace{Uuid::random(), "Large", {}, std::nullopt};
    for (int i = 0; i < count && workspace.commandIDs.size() < 500; i += count / 500) {
        workspace.commandIDs.push_back(list[i].id);
    }
    settings->setValue("workspaceData", encodeWorkspaces({workspace}));
    settings->setValue("menuBarCommandSortOrder", "nameAscending");

    auto runtime = std::make_shared<ManualMainLoopRuntime>();
    auto model = CommandListModel::createForApplication(paths, std::make_shared<RecentCommandStore>(settings), runtime,
                                                        std::make_shared<NoClipboard>());
    Observed<std::optional<CommandListFilter>> filter{std::nullopt};
    Observed<std::optional<Uuid>> selection;
    MainWindowState window(model, std::make_shared<ObservedSettingsStore>(settings), filter, selection);
    window.selectedWorkspaceID.set(workspace.id);
    const Uuid outside = list[1].id;  // never a member: the step is 2 or more
    for (auto _ : state) {
        selection.set(outside);
        window.selectFirstVisibleCommandIfNeeded();
        benchmark::DoNotOptimize(selection.get());
    }
    if (!selection.get() || selection.get() == outside) state.SkipWithError("no member was selected");
}

BENCHMARK(SelectFirstVisibleCommand)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavrin

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "app_model_main_window_bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    tavrin::root = pattern;
    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;
    std::filesystem::remove_all(tavrin::root);
    const double thousand = reporter.realTime("SelectFirstVisibleCommand/1000");
    const double tenThousand = reporter.realTime("SelectFirstVisibleCommand/10000");
    std::printf("Selection rule, 500-member workspace, A\u2013Z: %.1f us at 1,000 commands (target under 2000 us, "
                "%.3f of it); %.1f us at 10,000\n",
                thousand, thousand / 2000.0, tenThousand);
    return 0;
}
