// The card grid with 100 and with 5,000 commands in a 1080 x 760 window: the
// cards built for the first frame (the same whatever the list's length, while
// the cells GTK keeps around the visible rows grow with it) and the time from
// handing the dashboard its commands to that frame. Needs an X display;
// without DISPLAY it starts a private Xvfb of its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <gtkmm.h>
#include <gtkmm/init.h>

#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/common/application_style.h"
#include "app/views/dashboard/command_dashboard_view.h"
#include "core/command_store.h"
#include "summary_reporter.h"
#include "support/bench_display.h"

namespace {

// Set by main before any benchmark runs; modelWith builds every data directory under it.
std::filesystem::path root;
// Filled by FirstFrame per command count and read by main after the run; the key is the count.
std::map<int, double> cardsByCount;
std::map<int, double> cellsByCount;

// Discards every text, so no clipboard is touched while the grid is measured.
class NoClipboard : public tavrin::Clipboard {
public:
    void setText(const std::string&) override {}
};

// Every command idle: the grid's own work is measured, not tmux's.
class IdleRunControl : public tavrin::CommandRunControl {
public:
    tavrin::app::CommandRuntimeState runtimeState(const tavrin::SavedCommand&) const override {
        return tavrin::app::CommandRuntimeState::idle;
    }
    void run(const tavrin::SavedCommand&) override {}
    void stop(const tavrin::SavedCommand&) override {}
    void restart(const tavrin::SavedCommand&) override {}
};

// Writes count commands to a data directory of their own and builds the model over it: with count
// 100 the directory is data-100, and command 99 runs in /srv/project-99 with --port 3099.
std::shared_ptr<tavrin::CommandListModel> modelWith(int count) {
    const auto data = root / ("data-" + std::to_string(count));
    std::vector<tavrin::SavedCommand> commands;
    for (int i = 0; i < count; ++i) {
        commands.push_back(tavrin::SavedCommand::make(tavrin::Uuid::random(), "command " + std::to_string(i),
                                                      "/srv/project-" + std::to_string(i), "npm run dev -- --port " +
                                                      std::to_string(3000 + i), tavrin::Timestamp::now()));
    }
    tavrin::ApplicationPaths paths{data};
    tavrin::CommandStore(paths).save(commands, 1);
    // Static: built at the first call and shared by the models of every later count.
    static auto runtime = std::make_shared<tavrin::GlibMainLoopRuntime>();
    auto recents = std::make_shared<tavrin::RecentCommandStore>(std::make_shared<tavrin::SettingsStore>(
        tavrin::SettingsStore::kApplicationDomain, root / "settings.json"));
    return tavrin::CommandListModel::createForApplication(paths, recents, runtime, std::make_shared<NoClipboard>());
}

// Each iteration builds a new window and dashboard over the same model, so every iteration times a
// first frame.
void FirstFrame(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto model = modelWith(count);
    IdleRunControl control;
    double cards = 0;
    double cells = 0;
    for (auto _ : state) {
        Gtk::Window window;
        window.set_default_size(1080, 760);
        tavrin::CommandDashboardView dashboard(model, control, {});
        window.set_child(dashboard);
        bool painted = false;
        // The clock starts before setCommands, so the time covers handing over the commands,
        // presenting the window and waiting for the paint.
        auto start = std::chrono::steady_clock::now();
        dashboard.setCommands(model->commands().get(), tavrin::CommandDisplayMode::grid);
        window.present();
        // The unary plus turns the captureless lambda into a plain function pointer that
        // G_CALLBACK can take; the flag it sets is this iteration's local.
        auto clock = window.get_frame_clock();
        auto handler = g_signal_connect(clock->gobj(), "after-paint",
                                        G_CALLBACK(+[](GdkFrameClock*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                                        &painted);
        // The deadline is checked only between blocking main loop iterations, so a long iteration
        // can run past 30 s.
        auto deadline = start + std::chrono::seconds(30);
        while (!painted && std::chrono::steady_clock::now() < deadline) g_main_context_iteration(nullptr, TRUE);
        // Recorded even when no frame came, and then the run is marked as failed.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // Disconnected before painted goes out of scope, so a later paint cannot write to a dead
        // local.
        g_signal_handler_disconnect(clock->gobj(), handler);
        if (!painted) state.SkipWithError("no frame within 30 s");
        // Both figures are read after the frame; only the last iteration's values reach the
        // counters.
        cards = static_cast<double>(dashboard.grid()->cardsCreated());
        cells = static_cast<double>(dashboard.grid()->slots().size());
        window.unset_child();
        window.hide();
        // Drains pending events after the teardown, so the next iteration starts with none left
        // over.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    state.counters["cards_created"] = cards;
    state.counters["cells_kept"] = cells;
    cardsByCount[count] = cards;
    cellsByCount[count] = cells;
}
// main looks up results by the names these settings produce, such as
// FirstFrame/100/iterations:5/manual_time; changing the iteration count or time mode changes those
// names.
BENCHMARK(FirstFrame)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    tavrin::bench::BenchDisplay display;
    // Without a display the program exits with 1 and runs nothing.
    if (!display.ready()) return 1;
    // The cards at their true size: the theme alone spaces them out.
    tavrin::installApplicationStyle(Gdk::Display::get_default());
    std::string pattern = (std::filesystem::temp_directory_path() / "app_ui_command_grid_bench-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created directory's path.
    if (!::mkdtemp(pattern.data())) return 1;
    root = pattern;
    tavrin::bench::SummaryReporter reporter;
    const bool ran = tavrin::bench::runBenchmarks(argc, argv, &reporter);
    // Removed before the summary; the figures printed come from the reporter and the maps, not
    // from files.
    std::filesystem::remove_all(root);
    if (ran) {
        // A name missing from the reporter, for instance when a filter skipped that count, gives
        // whatever realTime returns for unknown names.
        const double small = reporter.realTime("FirstFrame/100/iterations:5/manual_time");
        const double large = reporter.realTime("FirstFrame/5000/iterations:5/manual_time");
        // operator[] on the maps inserts 0 for a count that did not run, so such a count prints as
        // 0.
        std::printf("Cards built for the first frame: %.0f at 100 commands, %.0f at 1,000, %.0f at 5,000 "
                    "(target: the same at 100 and 5,000; cells GTK keeps: %.0f, %.0f, %.0f)\n",
                    cardsByCount[100], cardsByCount[1000], cardsByCount[5000], cellsByCount[100],
                    cellsByCount[1000], cellsByCount[5000]);
        // The ratio divides the 5,000-command frame by the 100-command one: 30 ms against 20 ms
        // prints 1.50x, within the 2x target.
        std::printf("First frame at 5,000 commands: %.1f ms, at 100: %.1f ms (target within 2x, %.2fx)\n", large,
                    small, large / small);
    }
    return ran ? 0 : 1;
}
