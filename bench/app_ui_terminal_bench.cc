// The live terminal over a private tmux server, on an X display (a private
// Xvfb when DISPLAY is unset), with the real model and terminal widget.
//  - Moving the terminal to another command's session against rebuilding it:
//    tmux children and wall time from the move until the terminal shows the
//    other session. Rebuilt twice over: a new client in the same widget (the
//    terminal's own fallback), and a new terminal widget.
//    Target: 2 children per switch, the switch within 0.5x of the rebuild.
//  - 1,000 wheel events over the terminal in one second: the tmux scroll
//    calls they cause and the lines of each. Target: at most 125 calls, none
//    over 120 lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm/window.h>
#include <vte/vte.h>

#include "app/services/command_store_adapter.h"
#include "app/services/detected_ports_store_adapter.h"
#include "app/services/process_runner.h"
#include "app/services/tmux_client_adapter.h"
#include "app/viewmodels/glib_main_loop_runtime.h"
#include "app/views/terminal/terminal_host.h"
#include "core/command_store.h"
#include "summary_reporter.h"
#include "support/bench_display.h"
#include "support/bench_world.h"
#include "support/instant_model_services.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The real tmux client; each scroll call's lines and duration are kept.
class RecordingTmux : public TmuxClientAdapter {
public:
    struct Scroll {
        std::int64_t lines;
        double milliseconds;
    };
    using TmuxClientAdapter::TmuxClientAdapter;
    void scrollTerminal(std::int64_t lines, const SavedCommand& command) override {
        auto start = std::chrono::steady_clock::now();
        TmuxClientAdapter::scrollTerminal(lines, command);
        std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        std::lock_guard lock(mutex_);
        scrolls_.push_back({lines, spent.count()});
    }
    std::vector<Scroll> takeScrolls() {
        std::lock_guard lock(mutex_);
        return std::exchange(scrolls_, {});
    }

private:
    std::mutex mutex_;
    std::vector<Scroll> scrolls_;
};

// Runs the main loop until `condition` holds; false after `timeout`.
bool iterateUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    auto deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
        if (!condition()) g_usleep(200);
    }
    return true;
}

void iterateFor(std::chrono::milliseconds duration) {
    iterateUntil([] { return false; }, duration);
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Two commands with sessions that show a marker of their own under plenty of
// output, and a window with one terminal attached to the first.
struct TerminalWorld {
    struct Shown {
        SavedCommand command;
        TmuxTerminalConfiguration configuration;
        std::string marker;
    };

    bench::BenchWorld& world;
    std::shared_ptr<GlibMainLoopRuntime> runtime = std::make_shared<GlibMainLoopRuntime>();
    std::shared_ptr<RecordingTmux> tmux;
    std::shared_ptr<CommandListModel> model;
    std::vector<Shown> commands;
    std::size_t current = 0;
    int loads = 0, loadsBefore = 0;
    Gtk::Window window;
    std::unique_ptr<TerminalHost> host;

    explicit TerminalWorld(bench::BenchWorld& world) : world(world) {
        ApplicationPaths paths(world.dataRoot());
        std::vector<SavedCommand> saved;
        for (const char* name : {"alpha", "beta"}) {
            saved.push_back(SavedCommand::make(Uuid::random(), name, world.workingDirectory(), "true", Timestamp::now()));
        }
        CommandStore(paths).save(saved, 1);
        tmux = std::make_shared<RecordingTmux>(std::make_shared<TmuxClient>(
            std::nullopt, paths, std::filesystem::path("/bin/zsh"), CommandListModel::kOpenFileLimit));
        CommandListModel::Services services;
        services.runtime = runtime;
        services.store = std::make_shared<CommandStoreAdapter>(paths);
        services.tmuxClient = tmux;
        services.detectedPortsStore = std::make_shared<DetectedPortsStoreAdapter>(paths);
        services.recentCommandStore = std::make_shared<RecentCommandStore>(
            std::make_shared<SettingsStore>(SettingsStore::kApplicationDomain, world.dataRoot() / "settings.json"));
        services.completionNotifier = std::make_shared<CompletionNotifier>();
        services.clipboard = std::make_shared<bench::NoClipboard>();
        services.faviconCache = std::make_shared<bench::NoFavicons>();
        services.gitBranchCache = std::make_shared<bench::NoBranches>();
        model = CommandListModel::create(paths, services);

        for (const auto& command : saved) {
            // The marker is printed in two pieces, so the typed line never shows it.
            std::string marker = command.displayTitle() + "-marker";
            commands.push_back({command, tmux->terminalConfiguration(command), marker});
            world.tmux({"send-keys", "-t", command.sessionName(),
                        "seq 1 3000; printf '%s-%s\\n' " + command.displayTitle() + " marker", "Enter"});
        }
        window.set_default_size(900, 600);
        host = makeHost(commands[0]);
        window.present();
    }
    ~TerminalWorld() {
        window.unset_child();
        host.reset();
        iterateFor(100ms);
    }

    std::unique_ptr<TerminalHost> makeHost(const Shown& shown) {
        auto made = std::make_unique<TerminalHost>(model, *runtime, shown.configuration, [this] { ++loads; });
        window.set_child(*made);
        return made;
    }

    // Hands the terminal another command, as the pane does on a new selection.
    void select(std::size_t index) {
        loadsBefore = loads;
        host->update(commands[index].configuration, [this] { ++loads; });
    }
    // The terminal has reported the last selected session loaded.
    bool loaded() const { return loads > loadsBefore; }

    const Shown& shown() const { return commands[current]; }
    std::size_t other() const { return 1 - current; }

    std::string screen() const {
        char* text = vte_terminal_get_text(VTE_TERMINAL(host->terminal().gobj()), nullptr, nullptr, nullptr);
        std::string copy = text ? text : "";
        g_free(text);
        return copy;
    }
    // The terminal draws `index`'s session, and no other.
    bool shows(std::size_t index) const {
        auto text = screen();
        return text.find(commands[index].marker) != std::string::npos &&
               text.find(commands[1 - index].marker) == std::string::npos;
    }
    bool ready() { return iterateUntil([&] { return host->childPid() && shows(current); }, 20s); }
};

TerminalWorld* terminal = nullptr;
std::map<std::string, double> childrenPerMove;

// One way of moving the terminal to the other command.
struct Move {
    int spawnedClients;                      // attach clients each move starts
    std::function<bool()> prepare;           // before the clock runs; false ends the run
    std::function<void(std::size_t)> start;  // moves to that command
    std::function<bool(std::size_t)> done;   // the move has ended there
};

// Times each move until the terminal shows the other session, counting the
// runner's tmux children and the attach clients started.
void measureMoves(benchmark::State& state, const std::string& name, const Move& move) {
    auto& t = *terminal;
    if (!t.ready()) {
        state.SkipWithError("the terminal never showed its session");
        return;
    }
    std::uint64_t children = 0;
    for (auto _ : state) {
        if (move.prepare && !move.prepare()) {
            state.SkipWithError("the terminal could not be made ready for the move");
            break;
        }
        auto target = t.other();
        auto before = ProcessRunner::launchedChildCount();
        auto start = Clock::now();
        move.start(target);
        if (!iterateUntil([&] { return move.done(target) && t.shows(target); })) {
            state.SkipWithError("the terminal did not show the other session");
            break;
        }
        state.SetIterationTime(millisecondsSince(start) / 1000);
        children += ProcessRunner::launchedChildCount() - before + move.spawnedClients;
        t.current = target;
    }
    childrenPerMove[name] = static_cast<double>(children) / static_cast<double>(state.iterations());
    state.counters["children"] = childrenPerMove[name];
}

// Moves our client to the other command's session (list-clients, switch-client).
void SwitchToAnotherCommand(benchmark::State& state) {
    auto& t = *terminal;
    measureMoves(state, "switch",
                 {0, nullptr, [&](std::size_t target) { t.select(target); }, [&](std::size_t) { return t.loaded(); }});
}
BENCHMARK(SwitchToAnotherCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// Our client detached from outside: the terminal sees its client end, so the
// move runs a new client on the other session in the same widget at once,
// with no tmux call before it.
void RebuildInTheSameTerminal(benchmark::State& state) {
    auto& t = *terminal;
    std::optional<pid_t> ended;
    auto detach = [&] {
        auto tty = t.host->clientTerminal();
        ended = t.host->childPid();
        if (!tty || !ended) return false;
        t.world.tmux({"detach-client", "-t", *tty});
        return iterateUntil([&] { return t.screen().find("[detached") != std::string::npos; });
    };
    measureMoves(state, "rebuild",
                 {1, detach, [&](std::size_t target) { t.select(target); },
                  [&](std::size_t) { return t.loaded() && t.host->childPid() && t.host->childPid() != ended; }});
}
BENCHMARK(RebuildInTheSameTerminal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The terminal widget torn down and a new one attached to the other session.
void RebuildAsANewTerminal(benchmark::State& state) {
    auto& t = *terminal;
    auto replace = [&](std::size_t target) {
        t.window.unset_child();
        t.host.reset();
        t.host = t.makeHost(t.commands[target]);
    };
    measureMoves(state, "new", {1, nullptr, replace, [&](std::size_t) { return t.host->childPid().has_value(); }});
}
BENCHMARK(RebuildAsANewTerminal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

struct WheelFigures {
    std::size_t mostCalls = 0;
    std::int64_t mostLines = 0;
    std::int64_t fewestLinesSent = -1;
    double callMilliseconds = 0;
    std::size_t calls = 0;
};
WheelFigures wheel;

// One wheel notch (a line up) every millisecond for a second, through the
// terminal's own scroll handling; then until the model's drain has stopped.
void ThousandWheelEventsInASecond(benchmark::State& state) {
    auto& t = *terminal;
    if (!t.ready()) {
        state.SkipWithError("the terminal never showed its session");
        return;
    }
    auto session = t.shown().command.sessionName();
    for (auto _ : state) {
        t.world.tmux({"send-keys", "-t", session, "-X", "cancel"});
        t.tmux->takeScrolls();
        auto before = ProcessRunner::launchedChildCount();
        int delivered = 0;
        auto start = Clock::now();
        // Due events are delivered on every turn of the loop, so a late turn
        // catches up and all 1,000 arrive within the second.
        iterateUntil([&] {
            int due = std::min(1000, static_cast<int>(millisecondsSince(start)) + 1);
            for (; delivered < due; ++delivered) {
                t.host->coordinator().scrolled(-1.0, TerminalScrollRouter::Unit::wheel);
            }
            return delivered == 1000;
        }, 5s);
        double spent = millisecondsSince(start);
        // Steps older than 80 ms are never sent: 300 ms of quiet ends the drain.
        iterateFor(300ms);
        state.SetIterationTime(spent / 1000);
        auto scrolls = t.tmux->takeScrolls();
        auto children = ProcessRunner::launchedChildCount() - before;
        std::int64_t lines = 0, most = 0;
        double callTime = 0;
        for (const auto& scroll : scrolls) {
            lines += scroll.lines;
            most = std::max(most, std::abs(scroll.lines));
            callTime += scroll.milliseconds;
        }
        wheel.mostCalls = std::max(wheel.mostCalls, scrolls.size());
        wheel.mostLines = std::max(wheel.mostLines, most);
        wheel.fewestLinesSent = wheel.fewestLinesSent < 0 ? lines : std::min(wheel.fewestLinesSent, lines);
        wheel.callMilliseconds += callTime;
        wheel.calls += scrolls.size();
        state.counters["scroll_calls"] = static_cast<double>(scrolls.size());
        state.counters["tmux_children"] = static_cast<double>(children);
        state.counters["most_lines"] = static_cast<double>(most);
        state.counters["lines_sent"] = static_cast<double>(lines);
        state.counters["call_ms"] = scrolls.empty() ? 0 : callTime / static_cast<double>(scrolls.size());
        if (delivered != 1000) state.SkipWithError("the events were not all delivered");
    }
    t.world.tmux({"send-keys", "-t", session, "-X", "cancel"});
}
BENCHMARK(ThousandWheelEventsInASecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace tavrin

int main(int argc, char** argv) {
    tavrin::bench::BenchDisplay display;
    if (!display.ready()) return 1;
    tavrin::bench::BenchWorld world;
    tavrin::bench::SummaryReporter reporter;
    bool ran = false;
    {
        tavrin::TerminalWorld terminal(world);
        tavrin::terminal = &terminal;
        ran = tavrin::bench::runBenchmarks(argc, argv, &reporter);
        tavrin::terminal = nullptr;
    }
    if (!ran) return 1;
    auto& children = tavrin::childrenPerMove;
    double switching = reporter.realTime("SwitchToAnotherCommand");
    double rebuilding = reporter.realTime("RebuildInTheSameTerminal");
    double fresh = reporter.realTime("RebuildAsANewTerminal");
    std::printf("\nmoving the terminal to another command until it shows that session:\n");
    std::printf("  switch:                     %6.1f ms, %.2f tmux children (target 2)\n", switching,
                children["switch"]);
    std::printf("  rebuild in the same widget: %6.1f ms, %.2f tmux children\n", rebuilding, children["rebuild"]);
    std::printf("  rebuild as a new widget:    %6.1f ms, %.2f tmux children\n", fresh, children["new"]);
    std::printf("  switch / rebuild: %.2fx in the same widget, %.2fx as a new widget (target at most 0.5x)\n",
                switching / rebuilding, switching / fresh);
    const auto& wheel = tavrin::wheel;
    std::printf("1,000 wheel events in 1 s: at most %zu tmux scroll calls (target at most 125), at most %lld lines "
                "per call (target at most 120); at least %lld of the 1,000 lines sent, %.1f ms per scroll call\n",
                wheel.mostCalls, static_cast<long long>(wheel.mostLines), static_cast<long long>(wheel.fewestLinesSent),
                wheel.calls ? wheel.callMilliseconds / static_cast<double>(wheel.calls) : 0.0);
    return 0;
}
