// The port detector over one full log window (98,304 bytes, what a monitoring
// pass reads): ordinary dev-server output (target 1 ms) and long lines that make
// the plain patterns backtrack quadratically (target 50 ms each).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "app/utilities/terminal_port_detector.h"

namespace {

// 96 × 1024 bytes.
constexpr std::size_t kWindowBytes = 98304;

// Appends whole copies only while they fit, so the result never exceeds totalBytes and may fall
// short by less than one piece: "serving port " (13 bytes) gives 7,561 copies, 98,293 bytes. An
// empty piece would never end the loop.
std::string repeated(const std::string& piece, std::size_t totalBytes) {
    std::string out;
    while (out.size() + piece.size() <= totalBytes) out += piece;
    return out;
}

std::string ordinaryOutput() {
    std::string block =
        "\x1B[?25l\x1B[2K\x1B[1G> web@0.4.1 dev\n> vite --host\n\n"
        "  \x1B[32m\x1B[1mVITE\x1B[22m v5.0.12\x1B[39m  \x1B[2mready in \x1B[0m\x1B[1m312\x1B[22m\x1B[2m\x1B[0m ms\x1B[22m\n\n"
        "  \x1B[32m\xE2\x9E\x9C\x1B[39m  \x1B[1mLocal\x1B[22m:   \x1B[36mhttp://localhost:\x1B[1m5173\x1B[22m/\x1B[39m\n"
        "  \x1B[32m\xE2\x9E\x9C\x1B[39m  \x1B[1mNetwork\x1B[22m: \x1B[36mhttp://192.168.1.23:\x1B[1m5173\x1B[22m/\x1B[39m\n"
        "API server listening on port 4000 (pid 81234)\n"
        "WARN  [webpack-dev-server] http://localhost:8081 is deprecated\n";
    // Forty rounds of three lines each; the clock field runs from 12:04:10 to 12:04:49.
    for (int i = 0; i < 40; ++i) {
        block += "\x1B[2m12:04:" + std::to_string(10 + i) + "\x1B[22m \x1B[36m[vite]\x1B[39m \x1B[32mhmr update \x1B[39m"
                 "\x1B[2m/src/components/Header.tsx, /src/index.css\x1B[22m\n";
        block += "GET /api/items?page=" + std::to_string(i) + " 200 14.201 ms - 5123\r\n";
        block += "[nodemon] restarting due to changes... compiled 3 modules in 81 ms\n";
    }
    std::string window = repeated(block, kWindowBytes);
    // The gap left after whole blocks is always shorter than one block, so this prefix brings the
    // window to exactly kWindowBytes; a gap of 0 appends nothing.
    return window + block.substr(0, kWindowBytes - window.size());
}

void run(benchmark::State& state, const std::string& text, double targetMilliseconds) {
    std::size_t found = 0;
    double seconds = 0;
    // Only the detector call sits inside the timed span, and the endpoint count reported is the
    // last iteration's.
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto endpoints = tavrin::TerminalPortDetector::endpoints(text);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        found = endpoints.size();
        benchmark::DoNotOptimize(endpoints);
    }
    // Mean per iteration: 0.02 s over 40 iterations gives 0.5 ms, half of a 1 ms target.
    double milliseconds = seconds * 1000 / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["endpoints"] = static_cast<double>(found);
    state.counters["ms"] = milliseconds;
    state.counters["target_ms"] = targetMilliseconds;
    state.counters["of_target"] = milliseconds / targetMilliseconds;  // below 1 meets the target
}

void BM_OrdinaryOutput(benchmark::State& state) { run(state, ordinaryOutput(), 1); }
BENCHMARK(BM_OrdinaryOutput)->Unit(benchmark::kMicrosecond);

// "ready " is 6 bytes, 16,384 copies, so this window is exactly full.
void BM_RepeatedReady(benchmark::State& state) { run(state, repeated("ready ", kWindowBytes), 50); }
BENCHMARK(BM_RepeatedReady)->Unit(benchmark::kMillisecond);

// "a." is 2 bytes, 49,152 copies, exactly the window.
void BM_DottedRun(benchmark::State& state) { run(state, repeated("a.", kWindowBytes), 50); }
BENCHMARK(BM_DottedRun)->Unit(benchmark::kMillisecond);

void BM_PortThenBlanks(benchmark::State& state) {
    // "ready port:" is 11 bytes, so the blanks bring the text to exactly kWindowBytes.
    run(state, "ready port:" + std::string(kWindowBytes - 11, ' '), 50);
}
BENCHMARK(BM_PortThenBlanks)->Unit(benchmark::kMillisecond);

// The 13-byte piece leaves 11 bytes of the window unfilled.
void BM_KeywordPortPairs(benchmark::State& state) { run(state, repeated("serving port ", kWindowBytes), 50); }
BENCHMARK(BM_KeywordPortPairs)->Unit(benchmark::kMillisecond);

// The 10-byte piece gives 9,830 copies, 98,300 bytes.
void BM_DottedURLs(benchmark::State& state) { run(state, repeated("a.a.a.a://", kWindowBytes), 50); }
BENCHMARK(BM_DottedURLs)->Unit(benchmark::kMillisecond);

// The 12-byte piece gives 8,192 copies, exactly the window.
void BM_AddressHints(benchmark::State& state) { run(state, repeated("localhost:1 ", kWindowBytes), 50); }
BENCHMARK(BM_AddressHints)->Unit(benchmark::kMillisecond);

void BM_UnfinishedEscapes(benchmark::State& state) {
    // The two-byte prefix plus kWindowBytes - 2 digits fill the window exactly.
    run(state, "\x1B[" + std::string(kWindowBytes - 2, '1'), 50);
}
BENCHMARK(BM_UnfinishedEscapes)->Unit(benchmark::kMillisecond);

// The 9-byte piece gives 10,922 copies, 98,298 bytes.
void BM_WordBoundaries(benchmark::State& state) { run(state, repeated("L:/ WARN ", kWindowBytes), 50); }
BENCHMARK(BM_WordBoundaries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
