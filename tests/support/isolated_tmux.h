#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/command_runtime_process_result.h"
#include "support/temp_dir.h"

namespace tavrin::testing {

// A world of its own for a test that drives tmux: TAVRIN_HOME, HOME, ZDOTDIR,
// XDG_* and TMUX_TMPDIR in a fresh folder (whose name holds a space and a
// quote), TMUX unset, SHELL /bin/zsh, a UTF-8 locale. HOME and ZDOTDIR hold no
// start-up files, so zsh shows a plain prompt. The private server "tavrin" of
// this world is killed through its own socket when the value goes away.
class IsolatedTmux {
public:
    IsolatedTmux();
    ~IsolatedTmux();
    IsolatedTmux(const IsolatedTmux&) = delete;
    IsolatedTmux& operator=(const IsolatedTmux&) = delete;

    const std::filesystem::path& root() const { return dir_.path(); }
    std::filesystem::path dataRoot() const { return dir_ / "data"; }
    std::filesystem::path home() const { return dir_ / "home"; }
    // A folder for commands to run in, named with a space and a quote.
    std::filesystem::path workingDirectory() const { return dir_ / "work dir 'one'"; }

    // One call to the private server ("-L tavrin -f /dev/null" first).
    CommandRuntimeProcessResult tmux(const std::vector<std::string>& words) const;
    // The trimmed standard output of a display-message format for a target.
    std::string display(const std::string& target, const std::string& format) const;
    bool hasSession(const std::string& session) const;
    // The session each attached client shows, by the client's terminal device.
    std::map<std::string, std::string> clientSessions() const;

private:
    TempDir dir_;
    ScopedEnvironment environment_;
};

// Polls `condition` every 20 ms until it holds or `timeout` passes.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace tavrin::testing
