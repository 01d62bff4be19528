// The git branch cache over the folders of 500 commands (100 repositories, five
// folders each, some deep inside), one call a second as the monitoring loop
// makes it: HEAD attributes only, and a fresh search every 30 s (target 5 ms a
// call).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/services/git_branch_cache.h"
#include "support/temporary_root.h"

namespace {

std::filesystem::path gRoot;

std::vector<std::string> makeFolders() {
    std::vector<std::string> folders;
    for (int repository = 0; repository < 100; ++repository) {
        auto root = gRoot / ("repo-" + std::to_string(repository));
        std::filesystem::create_directories(root / ".git");
        std::ofstream(root / ".git" / "HEAD") << "ref: refs/heads/feature/" << repository << "\n";
        for (int folder = 0; folder < 5; ++folder) {
            auto path = root;
            for (int depth = 0; depth < folder; ++depth) path /= "level-" + std::to_string(depth);
            std::filesystem::create_directories(path);
            folders.push_back(path.string());
        }
    }
    return folders;
}

void BM_BranchesOf500Folders(benchmark::State& state) {
    auto folders = makeFolders();
    tavrin::GitBranchCache cache;
    double now = 0;
    std::size_t found = cache.branches(folders, tavrin::Timestamp(now)).size();
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        now += 1;
        auto branches = cache.branches(folders, tavrin::Timestamp(now));
        found = branches.size();
        benchmark::DoNotOptimize(branches);
    }
    tavrin::bench::reportAgainstTarget(state, start, "ms", 1e3, 5);
    state.counters["folders"] = static_cast<double>(folders.size());
    state.counters["with_branch"] = static_cast<double>(found);
}
BENCHMARK(BM_BranchesOf500Folders)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tavrin::bench::runInTemporaryRoot(argc, argv, "tavrin-branch-bench", gRoot); }
