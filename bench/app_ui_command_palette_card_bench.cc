// The palette card on a real display (run it under xvfb-run; without a
// display it says so and measures nothing):
//  - from a typed character (the query one character longer) to the next
//    painted frame, with 200, 1,000 and 5,000 saved commands;
//  - one arrow-key move of the selection at 5,000 commands, to the next frame.
// Each key comes with the window idle, as a person types: the frame clock
// may start a frame at once. The same characters typed back to back are also
// measured; there every key waits for the frame clock's next 60 Hz slot, so
// that figure cannot go below about 16.7 ms.
// Software rendering: the trend counts. Target: one frame (16 ms) at 200.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtkmm.h>
#include <gtkmm/init.h>

#include "app/services/command_store_adapter.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/common/application_style.h"
#include "app/views/palette/command_palette_view.h"
#include "core/command_store.h"
#include "core/settings_store.h"
#include "support/temporary_root.h"

namespace tavrin {
namespace {

std::filesystem::path gRoot;
int gRuns = 0;

class NoClipboard : public Clipboard {
public:
    void setText(const std::string&) override {}
};

// One window holding the card over a model of `count` commands.
struct PaletteOnScreen {
    std::filesystem::path root = gRoot / ("run " + std::to_string(++gRuns));
    std::shared_ptr<CommandListModel> model;
    std::shared_ptr<CommandPaletteViewState> state;
    std::unique_ptr<CommandPaletteView> card;
    Gtk::Window window;
    int paints = 0;

    explicit PaletteOnScreen(int count) {
        ApplicationPaths paths(root / "data");
        std::vector<SavedCommand> commands;
        for (int i = 0; i < count; ++i) {
            commands.push_back(SavedCommand::make(Uuid::random(), "service " + std::to_string(i), (root / "work").string(),
                                                  "npm run dev -- --port " + std::to_string(3000 + i), Timestamp::now()));
        }
        CommandStore(paths).save(commands, 1);
        CommandListModel::Services services;
        services.runtime = std::make_shared<GlibMainLoopRuntime>();
        services.store = std::make_shared<CommandStoreAdapter>(paths);
        services.recentCommandStore = std::make_shared<RecentCommandStore>(
            std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, root / "settings.json"));
        services.completionNotifier = std::make_shared<CompletionNotifier>();
        services.clipboard = std::make_shared<NoClipboard>();
        model = CommandListModel::create(paths, services);
        state = CommandPaletteViewState::create(model, {}, {});
        card = std::make_unique<CommandPaletteView>(state, nullptr, [](const std::string&) {});
        window.set_child(*card);
        window.present();
        waitForFrame();
        window.get_frame_clock()->signal_paint().connect([this] { ++paints; });
        waitForFrame();
    }
    ~PaletteOnScreen() {
        window.unset_child();
        card.reset();
        window.hide();
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    // Runs the main loop until the window has painted once more (at most 2 s).
    bool waitForFrame() {
        const int before = paints;
        if (auto clock = window.get_frame_clock()) clock->request_phase(Gdk::FrameClock::Phase::PAINT);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (std::chrono::steady_clock::now() < deadline) {
            g_main_context_iteration(nullptr, FALSE);
            if (paints > before && window.get_mapped()) return true;
        }
        return paints > before;
    }
    // Types the query one character at a time, then clears it again.
    void typeNextCharacter() {
        static const std::string typed = "service 1";
        typedLength = typedLength >= typed.size() ? 0 : typedLength + 1;
        state->setQuery(typed.substr(0, typedLength));
    }
    std::size_t typedLength = 0;

    // Runs the main loop, asking for no frame, until the frame clock could
    // start one at once.
    void idle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(25);
        while (std::chrono::steady_clock::now() < until) {
            if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
        }
    }
};

// Times one change from the idle window to its painted frame.
template <typename Change>
void timeToFrame(benchmark::State& state, PaletteOnScreen& palette, double& total, Change change) {
    palette.idle();
    const auto start = std::chrono::steady_clock::now();
    change();
    if (!palette.waitForFrame()) state.SkipWithError("no frame");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
}

void reportMeanAgainstTarget(benchmark::State& state, double total, double target) {
    const double mean = total * 1000 / static_cast<double>(state.iterations());
    state.counters["ms"] = mean;
    state.counters["target_ms"] = target;
    state.counters["of_target"] = mean / target;  // below 1 meets the target
}

bool haveDisplay() {
    static const bool ready = [] {
        if (!std::getenv("DISPLAY")) return false;
        ::setenv("GDK_BACKEND", "x11", 0);
        ::setenv("GTK_A11Y", "none", 0);
        if (!gtk_init_check()) return false;
        Gtk::init_gtkmm_internals();
        return installApplicationStyle(Gdk::Display::get_default());
    }();
    return ready;
}

bool haveDisplay(benchmark::State& state) {
    if (haveDisplay()) return true;
    state.SkipWithError("no X display: run under xvfb-run");
    return false;
}

void TypedCharacterToFrame(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    PaletteOnScreen palette(static_cast<int>(state.range(0)));
    double total = 0;
    for (auto _ : state) timeToFrame(state, palette, total, [&] { palette.typeNextCharacter(); });
    reportMeanAgainstTarget(state, total, 16);
}

void TypedCharactersBackToBack(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    PaletteOnScreen palette(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        palette.typeNextCharacter();
        if (!palette.waitForFrame()) state.SkipWithError("no frame");
    }
}

void ArrowMoveToFrame(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    PaletteOnScreen palette(static_cast<int>(state.range(0)));
    int moves = 0;
    double total = 0;
    for (auto _ : state) {
        // Down twenty rows, then back to the top.
        timeToFrame(state, palette, total, [&] {
            if (++moves % 20 == 0) {
                palette.state->selectFirstItem();
            } else {
                palette.state->moveSelection(1);
            }
        });
    }
    reportMeanAgainstTarget(state, total, 16);
}

BENCHMARK(TypedCharacterToFrame)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(5000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(TypedCharactersBackToBack)->Arg(200)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(ArrowMoveToFrame)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace tavrin

int main(int argc, char** argv) {
    return tavrin::bench::runInTemporaryRoot(argc, argv, "tavrin-palette-card-bench", tavrin::gRoot);
}
