// The ports table's hot paths: parsing one scan of 10,000 listeners (about
// 30,000 lsof lines and 5,000 ps lines; target 10 ms), and filtering 10,000
// rows on each keystroke of a search (target 8 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/models/system_listening_port.h"
#include "app/utilities/system_port_output_parser.h"

namespace {

// The listings index this table with pid % 8, so it needs at least eight entries: pid 1000 gets
// node and pid 1003 gets redis-server.
const char* const kNames[] = {"node", "python3", "postgres", "redis-server", "java", "ruby", "nginx", "Code Helper"};

// 5,000 processes with two listeners each (every second on two addresses),
// which is 10,000 listeners in 30,000 lines with the descriptor lines.
std::string lsofListing() {
    std::string out;
    int port = 1024;
    // Each pid writes a p and a c line, then an f and an n line per listener, and an even pid one
    // more n line: 6 lines, or 7, across 5,000 pids.
    for (int pid = 1000; pid < 6000; ++pid) {
        out += "p" + std::to_string(pid) + "\nc" + kNames[pid % 8] + "\n";
        for (int listener = 0; listener < 2; ++listener, ++port) {
            // port runs from 1024 to 11023 over the 10,000 listeners, so the numbers written run
            // from 2048 to 12047, all distinct; the modulo never wraps here.
            const std::string number = std::to_string(port % 64000 + 1024);
            out += "f" + std::to_string(20 + listener) + "\nn127.0.0.1:" + number + "\n";
            // The extra address repeats the first listener's number, so these two n lines share
            // one port under one descriptor.
            if (listener == 0 && pid % 2 == 0) out += "n[::1]:" + number + "\n";
        }
    }
    return out;
}

// One line per pid: pid 1000 gives "  1000   1-00:12:34 /usr/local/lib/node/bin/node", as 1000 % 3
// is 1, 1000 % 10 is 0 and 1000 % 8 is 0.
std::string psListing() {
    std::string out;
    for (int pid = 1000; pid < 6000; ++pid) {
        out += "  " + std::to_string(pid) + "   " + std::to_string(pid % 3) + "-0" + std::to_string(pid % 10) +
               ":12:34 /usr/local/lib/" + kNames[pid % 8] + "/bin/" + kNames[pid % 8] + "\n";
    }
    return out;
}

void report(benchmark::State& state, double seconds, double targetMilliseconds) {
    // Averages the accumulated seconds over the iterations: 0.5 s over 100 iterations gives 5 ms,
    // and with a 10 ms target of_target is 0.5.
    const double milliseconds = seconds * 1000 / static_cast<double>(state.iterations());
    state.counters["ms"] = milliseconds;
    state.counters["target_ms"] = targetMilliseconds;
    state.counters["of_target"] = milliseconds / targetMilliseconds;  // below 1 meets the target
}

void BM_ParseTenThousandListeners(benchmark::State& state) {
    // Both listings are built before the loop, so only the parse falls inside the timed span.
    const std::string lsof = lsofListing();
    const std::string ps = psListing();
    double seconds = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto ports = tavrin::SystemPortOutputParser::parse(lsof, ps);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Only the last iteration's row count is kept for the counter.
        rows = ports.size();
        benchmark::DoNotOptimize(ports);
    }
    state.counters["rows"] = static_cast<double>(rows);
    report(state, seconds, 10);
}
BENCHMARK(BM_ParseTenThousandListeners)->Unit(benchmark::kMillisecond);

// One keystroke: every row tested against the query as typed so far.
void BM_FilterTenThousandRows(benchmark::State& state, const std::string& query) {
    // Parsed once, outside the loop, so each iteration times the search alone.
    const auto ports = tavrin::SystemPortOutputParser::parse(lsofListing(), psListing());
    double seconds = 0;
    std::size_t shown = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        shown = 0;
        // The search is built inside the timed span, so preparing the query counts toward each
        // keystroke's cost.
        const tavrin::SystemPortSearch search(query);
        for (const auto& port : ports) shown += search.matches(port) ? 1 : 0;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["rows"] = static_cast<double>(ports.size());
    state.counters["shown"] = static_cast<double>(shown);
    report(state, seconds, 8);
}
BENCHMARK_CAPTURE(BM_FilterTenThousandRows, name_and_port, std::string("node 30"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FilterTenThousandRows, no_match, std::string("zzz"))->Unit(benchmark::kMillisecond);
// The third query holds bytes above 0x7F, so the search's handling of non-ASCII input is timed
// too.
BENCHMARK_CAPTURE(BM_FilterTenThousandRows, accented, std::string("c\xC3\xB6" "de"))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
