// The palette's root list on every keystroke: items plus the workspace chips,
// each query typed one character at a time, over 1,000, 5,000 and 10,000
// commands with 20 workspaces. Target: at most 4 ms per keystroke at 5,000
// commands, with the index; the plain functions are printed beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/viewmodels/command_palette_search.h"
#include "app/viewmodels/command_palette_search_index.h"
#include "summary_reporter.h"

namespace {

using tavrin::CommandPaletteSearch;
using tavrin::CommandPaletteSearchIndex;
using tavrin::SavedCommand;
using tavrin::SavedWorkspace;

// The second benchmark argument picks a query by its position here, and kQueryNames holds that
// query's label at the same position for the printed summary; the fourth query is five bytes of
// UTF-8.
const char* const kQueries[] = {"w", "/", "web dev", "caf\xC3\xA9", "zzqx"};
const char* const kQueryNames[] = {"one letter", "slash", "two terms", "accented", "miss"};
const int kSizes[] = {1000, 5000, 10000};

// The generated commands, workspaces and port strings for one size; the port map has entries only
// for commands that were given a port.
struct World {
    std::vector<SavedCommand> commands;
    std::vector<SavedWorkspace> workspaces;
    std::map<tavrin::Uuid, std::vector<std::string>> ports;

    // The returned function captures this, so it must not outlive the World; worlds kept in the
    // static map below live until the program exits.
    CommandPaletteSearch::PortStrings portStrings() const {
        return [this](const SavedCommand& c) {
            auto found = ports.find(c.id);
            return found == ports.end() ? std::vector<std::string>() : found->second;
        };
    }
};

const World& world(int size) {
    // Worlds are built once per size and kept here; std::map nodes do not move on insertion, so
    // references handed out earlier stay valid.
    static std::map<int, World> worlds;
    auto found = worlds.find(size);
    if (found != worlds.end()) return found->second;
    const char* projects[] = {"web", "api", "billing", "dashboard", "worker", "docs", "mobile-backend", "auth",
                              "search", "notifications", "Caf\xC3\xA9 Menu", "infra", "data-pipeline", "admin"};
    const char* roles[] = {"dev server", "watcher", "worker", "tests", "storybook", "queue", "tunnel", "\xC3\x9C" "bersicht"};
    const char* lines[] = {"npm run dev", "pnpm test --watch", "cargo watch -x run", "python manage.py runserver",
                           "bundle exec sidekiq", "go run ./cmd/server", "docker compose up db"};
    World w;
    // The fixed seed makes the workspace draws pick the same positions on every run, though the
    // ids themselves are random each time.
    std::mt19937 random(11);
    for (int i = 0; i < size; ++i) {
        std::string project = projects[i % 14];
        std::optional<std::string> alias;
        // Every third command (i = 0, 3, 6, ...) has no alias; the rest get the project plus a
        // role, e.g. i = 4 gives "worker watcher".
        if (i % 3 != 0) alias = project + " " + roles[(i / 3) % 8];
        auto c = SavedCommand::make(tavrin::Uuid::random(), alias, "/home/dev/src/" + project + "-" + std::to_string(i / 14),
                                    lines[i % 7], tavrin::Timestamp(0));
        // Even positions get one port string from 3000 to 3399, e.g. i = 402 gives "3002"; odd
        // positions get none.
        if (i % 2 == 0) w.ports[c.id] = {std::to_string(3000 + i % 400)};
        w.commands.push_back(c);
    }
    for (int k = 0; k < 20; ++k) {
        std::vector<tavrin::Uuid> ids;
        // These are 25 draws with replacement, so a workspace can list the same command more than
        // once and hold fewer than 25 distinct members.
        for (int j = 0; j < 25; ++j) ids.push_back(w.commands[random() % w.commands.size()].id);
        w.workspaces.push_back(SavedWorkspace::make(tavrin::Uuid::random(), "W" + std::to_string(k), ids, std::nullopt));
    }
    return worlds.emplace(size, std::move(w)).first->second;
}

// Every prefix of the query, as typed.
std::vector<std::string> keystrokes(const std::string& query) {
    std::vector<std::string> prefixes;
    for (std::size_t i = 1; i <= query.size(); ++i) {
        // Whole UTF-8 characters only.
        if (i < query.size() && (static_cast<unsigned char>(query[i]) & 0xC0) == 0x80) continue;
        prefixes.push_back(query.substr(0, i));
    }
    return prefixes;
}

void BM_Keystroke_Index(benchmark::State& state) {
    const World& w = world(static_cast<int>(state.range(0)));
    const auto prefixes = keystrokes(kQueries[state.range(1)]);
    // The index is built outside the timed loop, so only the queries are measured; BM_BuildIndex
    // times the build itself.
    CommandPaletteSearchIndex index;
    index.update(w.commands, w.portStrings());
    for (auto _ : state) {
        for (const auto& prefix : prefixes) {
            benchmark::DoNotOptimize(index.items(prefix, true));
            benchmark::DoNotOptimize(index.workspacesWithMatches(w.workspaces, prefix));
        }
        // The next pass types the query afresh: no ranking kept from this one.
        state.PauseTiming();
        index.filtered("");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(prefixes.size()));
    state.counters["keystrokes"] = static_cast<double>(prefixes.size());
}

void BM_Keystroke_Plain(benchmark::State& state) {
    const World& w = world(static_cast<int>(state.range(0)));
    const auto prefixes = keystrokes(kQueries[state.range(1)]);
    for (auto _ : state) {
        for (const auto& prefix : prefixes) {
            // The plain functions take the full lists on every keystroke and carry no state
            // between prefixes or passes.
            benchmark::DoNotOptimize(CommandPaletteSearch::items(w.commands, prefix, true, w.portStrings()));
            benchmark::DoNotOptimize(
                CommandPaletteSearch::workspacesWithMatches(w.workspaces, w.commands, prefix, w.portStrings()));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(prefixes.size()));
    state.counters["keystrokes"] = static_cast<double>(prefixes.size());
}

void BM_BuildIndex(benchmark::State& state) {
    const World& w = world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CommandPaletteSearchIndex index;
        index.update(w.commands, w.portStrings());
        benchmark::DoNotOptimize(index.size());
    }
}

void BM_UpdateUnchanged(benchmark::State& state) {
    const World& w = world(static_cast<int>(state.range(0)));
    CommandPaletteSearchIndex index;
    index.update(w.commands, w.portStrings());
    // The same commands and port function are passed each time, so this times an update that finds
    // nothing changed.
    for (auto _ : state) index.update(w.commands, w.portStrings());
}

// Registers 15 argument pairs, three sizes by five query positions; the second value indexes
// kQueries and kQueryNames.
void sizesAndQueries(benchmark::internal::Benchmark* b) {
    for (int size : kSizes) {
        for (int q = 0; q < 5; ++q) b->Args({size, q});
    }
}

BENCHMARK(BM_Keystroke_Index)->Apply(sizesAndQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke_Plain)->Apply(sizesAndQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildIndex)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateUnchanged)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;
    std::printf("\nper keystroke (items + workspace chips), index / plain, in ms (target at 5,000: 4 ms):\n");
    for (int size : kSizes) {
        for (int q = 0; q < 5; ++q) {
            // The name is rebuilt the way the library names runs with arguments, e.g. "/5000/2"
            // for the two-term query at 5,000 commands.
            const std::string args = "/" + std::to_string(size) + "/" + std::to_string(q);
            const double index = reporter.realTime("BM_Keystroke_Index" + args);
            const double plain = reporter.realTime("BM_Keystroke_Plain" + args);
            // Each timed iteration types every prefix, so dividing the time per iteration by the
            // keystroke count gives the time per keystroke.
            const double keys = static_cast<double>(keystrokes(kQueries[q]).size());
            // The comparison is false only for NaN, so a size and query whose time came back as
            // NaN prints no line.
            if (index == index) {
                std::printf("  %6d commands, %-10s \"%s\": %.3f / %.3f\n", size, kQueryNames[q], kQueries[q],
                            index / keys, plain / keys);
            }
        }
    }
    const double build = reporter.realTime("BM_BuildIndex/5000");
    if (build == build) std::printf("building the index for 5,000 commands: %.2f ms\n", build);
    const double update = reporter.realTime("BM_UpdateUnchanged/5000");
    if (update == update) std::printf("update with nothing changed, 5,000 commands: %.2f ms\n", update);
    return 0;
}
