// A log read touches only its window: the last 98,304 bytes of a 1 GiB
// (sparse) log must cost within 1.5x the same read on a 1 MiB log.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "core/command_log_reader.h"
#include "summary_reporter.h"

namespace {

// Passed as the limit of each read. It also sets the bytes-processed figure.
constexpr std::uint64_t kWindow = 98304;
std::filesystem::path gFolder;

std::string outputLines(std::size_t bytes) {
    std::string text;
    // Appends whole numbered lines until the text reaches `bytes`. The resize then cuts the final
    // line, possibly inside its multi-byte character.
    for (int i = 0; text.size() < bytes; ++i) {
        text += "[" + std::to_string(i) + "] GET /api/items?page=" + std::to_string(i % 97) + " 200 in 12ms \xE2\x9C\x93\n";
    }
    text.resize(bytes);
    return text;
}

// `size` bytes in all: a hole, then `tail` bytes of real output at the end.
std::filesystem::path makeLog(const std::string& name, std::uint64_t size, std::size_t tail) {
    std::filesystem::path file = gFolder / name;
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // Extending the empty file to `size - tail` makes the leading hole without writing data. Any
    // failure aborts the benchmark.
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size - tail)) != 0) std::abort();
    std::string text = outputLines(tail);
    // Writes the tail at the end of the hole, so the file length is exactly `size`. For the 1 GiB
    // log, 1,073,741,824 − 262,144 leaves a 1,073,479,680-byte hole. The 1 MiB log has no hole at
    // all.
    if (::pwrite(fd, text.data(), text.size(), static_cast<off_t>(size - tail)) != static_cast<ssize_t>(text.size())) {
        std::abort();
    }
    ::close(fd);
    return file;
}

void readTail(benchmark::State& state, const std::filesystem::path& file) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto snapshot = tavrin::CommandLogReader::read(file, 0, kWindow);
        bytes = snapshot.text.size();
        benchmark::DoNotOptimize(snapshot);
    }
    // Counts the full window per iteration, while `text_bytes` reports the length of text the last
    // read actually returned.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kWindow));
    state.counters["text_bytes"] = static_cast<double>(bytes);
}

void BM_LastWindowOf1MiBLog(benchmark::State& state) {
    // Static, so the log is made once, on the first call. It relies on `main` having set `gFolder`
    // first.
    static const auto file = makeLog("small.log", 1 << 20, 1 << 20);
    readTail(state, file);
}

void BM_LastWindowOf1GiBSparseLog(benchmark::State& state) {
    static const auto file = makeLog("sparse.log", 1ull << 30, 256 * 1024);
    readTail(state, file);
}

}  // namespace

BENCHMARK(BM_LastWindowOf1MiBLog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LastWindowOf1GiBSparseLog)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-log-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    // Must be set before the benchmarks run, because `makeLog` builds paths from it.
    gFolder = pattern;

    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;

    double small = reporter.realTime("BM_LastWindowOf1MiBLog");
    double large = reporter.realTime("BM_LastWindowOf1GiBSparseLog");
    // The NaN check skips the ratio when either benchmark produced no time, for example because it
    // was filtered out.
    if (!std::isnan(small) && !std::isnan(large)) {
        std::printf("1 GiB sparse log / 1 MiB log: %.2fx (target: at most 1.5x)\n", large / small);
    }
    std::error_code error;
    // The `error_code` overload keeps a failed cleanup from throwing at exit.
    std::filesystem::remove_all(gFolder, error);
    return 0;
}
