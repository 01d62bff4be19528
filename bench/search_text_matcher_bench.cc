// Filtering every saved command on each keystroke: matchesSearch over 5,000
// commands must stay within 8 ms per pass (half a 60 Hz frame).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/saved_command.h"
#include "core/search_text_matcher.h"
#include "summary_reporter.h"

namespace {

using tavrin::SavedCommand;

struct Corpus {
    std::vector<SavedCommand> commands;
    std::vector<std::vector<std::string>> extras;  // the command line and a port, as the palette passes them
};

const Corpus& corpus() {
    static const Corpus corpus = [] {
        const char* projects[] = {"web", "api", "billing", "dashboard", "worker", "docs", "mobile-backend", "auth",
                                  "search", "notifications", "Café Menu", "infra", "data-pipeline", "admin"};
        const char* roles[] = {"dev server", "watcher", "worker", "tests", "storybook", "queue", "tunnel", "Übersicht"};
        const char* lines[] = {"npm run dev", "pnpm test --watch", "cargo watch -x run", "python manage.py runserver",
                               "bundle exec sidekiq", "go run ./cmd/server", "docker compose up db"};
        Corpus corpus;
        std::srand(7);
        for (int i = 0; i < 5000; ++i) {
            std::string project = projects[i % 14];
            std::string folder = "/home/dev/src/" + project + "-" + std::to_string(i / 14) + (i % 5 == 0 ? "/" : "");
            std::optional<std::string> alias;
            if (i % 3 != 0) alias = project + " " + roles[(i / 3) % 8];
            corpus.commands.push_back(
                SavedCommand::make(tavrin::Uuid::random(), alias, folder, lines[i % 7], tavrin::Timestamp::now()));
            corpus.extras.push_back({lines[i % 7], std::to_string(3000 + i % 400)});
        }
        return corpus;
    }();
    return corpus;
}

void runQuery(benchmark::State& state, const std::string& query, bool withExtras) {
    const Corpus& data = corpus();
    const std::vector<std::string> none;
    std::size_t matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (std::size_t i = 0; i < data.commands.size(); ++i) {
            matched += data.commands[i].matchesSearch(query, withExtras ? data.extras[i] : none);
        }
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matched"] = static_cast<double>(matched);
}

// As a list search runs: the query's terms folded and the locale read once per pass.
void runPreparedQuery(benchmark::State& state, const std::string& text) {
    const Corpus& data = corpus();
    std::size_t matched = 0;
    for (auto _ : state) {
        matched = 0;
        const tavrin::SearchQuery query(text);
        for (std::size_t i = 0; i < data.commands.size(); ++i) matched += data.commands[i].matchesSearch(query, data.extras[i]);
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matched"] = static_cast<double>(matched);
}

// A typical two-term query: a project and a role, partly by subsequence.
void BM_MatchesSearch_TwoTerms(benchmark::State& state) { runQuery(state, "web devsrv", false); }
// As the palette calls it, with the command line and the port as extra values.
void BM_MatchesSearch_TwoTermsWithExtras(benchmark::State& state) { runQuery(state, "api 3010", true); }
// Nothing matches the second term: every value is tried for it.
void BM_MatchesSearch_SecondTermMissesEverything(benchmark::State& state) { runQuery(state, "src zqx", true); }
// A term with an accent takes the locale-aware search on every value.
void BM_MatchesSearch_AccentedTerm(benchmark::State& state) { runQuery(state, "café übersicht", true); }
void BM_MatchesSearch_PreparedTwoTerms(benchmark::State& state) { runPreparedQuery(state, "api 3010"); }
void BM_MatchesSearch_PreparedAccentedTerm(benchmark::State& state) { runPreparedQuery(state, "café übersicht"); }

}  // namespace

BENCHMARK(BM_MatchesSearch_TwoTerms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchesSearch_TwoTermsWithExtras)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchesSearch_SecondTermMissesEverything)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchesSearch_AccentedTerm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchesSearch_PreparedTwoTerms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchesSearch_PreparedAccentedTerm)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) {
    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;
    for (const char* name : {"BM_MatchesSearch_TwoTerms", "BM_MatchesSearch_TwoTermsWithExtras",
                             "BM_MatchesSearch_SecondTermMissesEverything", "BM_MatchesSearch_AccentedTerm",
                             "BM_MatchesSearch_PreparedTwoTerms", "BM_MatchesSearch_PreparedAccentedTerm"}) {
        double ms = reporter.realTime(name);
        if (ms == ms) std::printf("%s: %.2f ms per pass over 5,000 commands (target: 8 ms)\n", name, ms);
    }
    const double accented = reporter.realTime("BM_MatchesSearch_PreparedAccentedTerm");
    const double ascii = reporter.realTime("BM_MatchesSearch_PreparedTwoTerms");
    if (accented == accented && ascii == ascii) {
        std::printf("\"café übersicht\" with terms folded once per pass: %.2f ms (target: 8 ms), %.2fx the ASCII "
                    "two-term query \"api 3010\"\n",
                    accented, accented / ascii);
    }
    return 0;
}
