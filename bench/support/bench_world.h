#pragma once

// A private world for benchmarks that touch tmux: data root, HOME, ZDOTDIR,
// XDG_* and TMUX_TMPDIR in a fresh folder, TMUX unset. Its tmux server is
// killed through its own socket at the end.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/command_runtime_process_runner.h"

namespace tavrin::bench {

class BenchWorld {
public:
    BenchWorld() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrin bench 'XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        for (const char* folder : {"data", "home", "tmux", "config", "share", "work"}) {
            std::filesystem::create_directories(root_ / folder);
        }
        ::setenv("TAVRIN_HOME", (root_ / "data").c_str(), 1);
        ::setenv("HOME", (root_ / "home").c_str(), 1);
        ::setenv("ZDOTDIR", (root_ / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root_ / "share").c_str(), 1);
        ::setenv("TMUX_TMPDIR", (root_ / "tmux").c_str(), 1);
        ::setenv("SHELL", "/bin/zsh", 1);
        ::unsetenv("TMUX");
    }
    ~BenchWorld() {
        tmux({"kill-server"});
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    BenchWorld(const BenchWorld&) = delete;
    BenchWorld& operator=(const BenchWorld&) = delete;

    std::filesystem::path dataRoot() const { return root_ / "data"; }
    std::string workingDirectory() const { return (root_ / "work").string(); }

    // A call on the private server, outside the runners' child counts of the app.
    CommandRuntimeProcessResult tmux(std::vector<std::string> words) const {
        words.insert(words.begin(), {"-L", "tavrin", "-f", "/dev/null"});
        return CommandRuntimeProcessRunner::run("/usr/bin/tmux", words);
    }

private:
    std::filesystem::path root_;
};

}  // namespace tavrin::bench
