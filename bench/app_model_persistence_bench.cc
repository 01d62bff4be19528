// Persisting one edit of the command list model (the edit applied to the list
// read under the store's lock, then written) beside a plain CommandStore::save
// of the same list: the target is at most 1.5 times the plain save.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/services/command_store_adapter.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/manual_main_loop_runtime.h"
#include "core/command_store.h"
#include "summary_reporter.h"

namespace {

using namespace tavrin;

// Each call makes a new directory, so runs at different counts never share files; mkdtemp fills in
// the six X characters of the pattern in place.
std::filesystem::path freshRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-persistence-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// Odd indices get a name and even ones none, so both shapes reach the file. Each command differs
// in port and time: index 5 gives "npm run dev -- --port 3005" at 787654321.123 + 5.
std::vector<SavedCommand> commands(int count, const std::filesystem::path& folder) {
    std::vector<SavedCommand> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(SavedCommand::make(Uuid::random(), i % 2 ? std::optional<std::string>("service " + std::to_string(i)) : std::nullopt,
                                          folder.string(), "npm run dev -- --port " + std::to_string(3000 + i),
                                          Timestamp(787654321.123 + i)));
    }
    return list;
}

// The model's services take a clipboard, and this one discards whatever is copied.
class NoClipboard : public Clipboard {
public:
    void setText(const std::string&) override {}
};

// The store is seeded with the list at revision 1, and the model is built over a
// CommandStoreAdapter on the same paths, so each edit goes through the adapter's save.
void ModelPersistsOneEdit(benchmark::State& state) {
    auto root = freshRoot();
    ApplicationPaths paths(root / "data");
    auto folder = root / "work";
    std::filesystem::create_directories(folder);
    CommandStore(paths).save(commands(static_cast<int>(state.range(0)), folder), 1);

    auto runtime = std::make_shared<ManualMainLoopRuntime>();
    CommandListModel::Services services;
    services.runtime = runtime;
    services.store = std::make_shared<CommandStoreAdapter>(paths);
    services.recentCommandStore =
        std::make_shared<RecentCommandStore>(std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, root / "settings.json"));
    services.completionNotifier = std::make_shared<CompletionNotifier>();
    services.clipboard = std::make_shared<NoClipboard>();
    auto model = CommandListModel::create(paths, services);

    std::int64_t edit = 0;
    for (auto _ : state) {
        // The middle command is read again on every iteration (index 50 of 100), so each edit
        // starts from the version the previous save left.
        const auto& middle = model->commands().get()[model->commands().get().size() / 2];
        // The counter makes every edit's text differ, so no update is a no-op.
        model->update(middle, folder.string(), "npm start -- --edit " + std::to_string(++edit), "edited");
        // Draining the manual runtime runs the posted save inside the timed iteration. An
        // unfinished drain or a raised alert marks the run as an error.
        if (!runtime->runUntilIdle() || model->alert().get()) state.SkipWithError("the save did not finish");
    }
    std::filesystem::remove_all(root);
}

// Times the adapter's save of one updating edit alone, without the model or its main loop.
void AdapterSavesOneEdit(benchmark::State& state) {
    auto root = freshRoot();
    ApplicationPaths paths(root / "data");
    auto list = commands(static_cast<int>(state.range(0)), root);
    CommandStore(paths).save(list, 1);
    CommandStoreAdapter adapter(paths);
    auto editedID = list[list.size() / 2].id;
    std::int64_t revision = 0;
    for (auto _ : state) {
        CommandChanges changes;
        // Only the command text is changed in each edit.
        changes.command = "npm start -- --edit " + std::to_string(++revision);
        adapter.save({CommandEdit::updating(editedID, std::move(changes))}, revision);
    }
    std::filesystem::remove_all(root);
}

// Sets the baseline: the whole list is written on every iteration, with a rising revision.
void StoreSavesTheList(benchmark::State& state) {
    auto root = freshRoot();
    ApplicationPaths paths(root / "data");
    CommandStore store(paths);
    auto list = commands(static_cast<int>(state.range(0)), root);
    std::int64_t revision = 0;
    for (auto _ : state) store.save(list, ++revision);
    std::filesystem::remove_all(root);
}

BENCHMARK(ModelPersistsOneEdit)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdapterSavesOneEdit)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StoreSavesTheList)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// Each count's persisted-edit time is divided by its plain save. A count whose either run is
// missing gives NaN and is skipped. For example, 1,200 us against 1,000 us prints 1.20x.
int main(int argc, char** argv) {
    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;
    for (int count : {10, 100, 1000}) {
        auto suffix = "/" + std::to_string(count);
        double model = reporter.realTime("ModelPersistsOneEdit" + suffix);
        double store = reporter.realTime("StoreSavesTheList" + suffix);
        if (std::isnan(model) || std::isnan(store)) continue;
        std::printf("%d commands: one persisted edit %.0f us, a plain save %.0f us: %.2fx (target at most 1.5x)\n", count,
                    model, store, model / store);
    }
    return 0;
}
