// The open-in catalog with 500 desktop entries installed. Its first list is
// built once per process, on the main loop, at the first show: target 16 ms.
// Every later call returns that list: target 1 µs.
//
// A first call happens once per process, so it is measured in fresh processes
// of this program (GIO reads its desktop entries on its first look); the warm
// rebuild shows what remains once GIO has them indexed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <giomm/init.h>

#include "app/services/open_in_application_catalog.h"
#include "core/command_runtime_process_runner.h"
#include "summary_reporter.h"

namespace {

namespace fs = std::filesystem;
using tavrin::OpenInApplicationCatalog;

constexpr int kEntries = 500;
constexpr int kFreshProcesses = 15;
constexpr const char* kProbeArgument = "--first-call-probe";

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// 500 entries as a desktop has them: a few of the table's applications among
// many others, each with names, a command, categories and types.
void installEntries(const fs::path& root) {
    const fs::path applications = root / "data" / "applications";
    fs::create_directories(applications);
    fs::create_directories(root / "config");
    fs::create_directories(root / "system");
    const std::vector<std::string> catalogEntries{"code.desktop", "dev.zed.Zed.desktop", "jetbrains-idea-ce.desktop",
                                                  "org.gnome.Terminal.desktop", "files.desktop"};
    for (int i = 0; i < kEntries; ++i) {
        std::string id = i < static_cast<int>(catalogEntries.size()) ? catalogEntries[i]
                                                                      : "org.example.App" + std::to_string(i) + ".desktop";
        std::string text = "[Desktop Entry]\nType=Application\nName=Application " + std::to_string(i) +
                           "\nName[de]=Anwendung " + std::to_string(i) + "\nGenericName=Tool\nComment=Does things\n"
                           "Exec=/bin/true %U\nIcon=application-x-executable\nTerminal=false\n"
                           "Categories=Development;Utility;\nMimeType=text/plain;inode/directory;\n"
                           "Keywords=tool;thing;\nStartupNotify=true\n";
        writeText(applications / id, text);
    }
    writeText(root / "config" / "mimeapps.list", "[Default Applications]\ninode/directory=files.desktop;\n");
}

// In a fresh process: the first call's time in nanoseconds, on standard output.
int probeFirstCall() {
    Gio::init();  // the application has set up GIO long before its first show
    auto start = std::chrono::steady_clock::now();
    const auto& applications = OpenInApplicationCatalog::currentApplications();
    auto elapsed = std::chrono::steady_clock::now() - start;
    if (applications.size() != 5) return 1;  // the file manager, VS Code, Zed, IntelliJ IDEA, Terminal
    std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()));
    return 0;
}

double medianFirstCallMilliseconds() {
    std::vector<double> times;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    for (int i = 0; i < kFreshProcesses; ++i) {
        auto result = tavrin::CommandRuntimeProcessRunner::run(self, {kProbeArgument});
        if (result.status != 0) return __builtin_nan("");
        times.push_back(std::strtod(result.output.c_str(), nullptr) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void BM_OpenInCatalog_RebuildWithGioWarm(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(OpenInApplicationCatalog::installedApplications());
}
BENCHMARK(BM_OpenInCatalog_RebuildWithGioWarm)->Unit(benchmark::kMillisecond);

void BM_OpenInCatalog_CachedCall(benchmark::State& state) {
    OpenInApplicationCatalog::currentApplications();
    for (auto _ : state) benchmark::DoNotOptimize(&OpenInApplicationCatalog::currentApplications());
}
BENCHMARK(BM_OpenInCatalog_CachedCall)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == kProbeArgument) return probeFirstCall();

    std::string pattern = (fs::temp_directory_path() / "tavrin-open-in-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return 1;
    const fs::path root = pattern;
    installEntries(root);
    // Before GIO's first look; the probes inherit them.
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root / "system").c_str(), 1);

    const double firstCall = medianFirstCallMilliseconds();

    tavrin::bench::SummaryReporter reporter;
    if (!tavrin::bench::runBenchmarks(argc, argv, &reporter)) return 1;
    fs::remove_all(root);

    std::printf("first currentApplications() with %d desktop entries: %.2f ms, median of %d fresh processes "
                "(target: 16 ms)\n",
                kEntries, firstCall, kFreshProcesses);
    double rebuild = reporter.realTime("BM_OpenInCatalog_RebuildWithGioWarm");
    if (rebuild == rebuild) std::printf("list built again with GIO's index warm: %.3f ms\n", rebuild);
    double cached = reporter.realTime("BM_OpenInCatalog_CachedCall");
    if (cached == cached) std::printf("later currentApplications(): %.1f ns (target: 1 µs)\n", cached);
    return 0;
}
