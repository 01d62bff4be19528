/*
 * Builds a private tmux world in a temporary folder and talks to its server. The constructor
 * creates the folders and points the environment at them. Every query then goes through tmux(),
 * which adds the fixed socket name and an empty configuration. The destructor kills that server
 * while the environment still names its socket folder. eventually() polls a condition until a
 * deadline.
 */
#include "support/isolated_tmux.h"

#include <thread>

#include "core/command_runtime_process_runner.h"
#include "core/text.h"
#include "core/tmux_output.h"

namespace tavrin::testing {

IsolatedTmux::IsolatedTmux() {
    // workingDirectory() returns the last folder, so its space and quotes reach whatever command
    // is run there.
    for (const char* folder : {"data", "home", "config", "share", "cache", "state", "tmux", "work dir 'one'"}) {
        std::filesystem::create_directories(dir_ / folder);
    }
    environment_.set("TAVRIN_HOME", dataRoot().string());
    environment_.set("HOME", home().string());
    environment_.set("ZDOTDIR", home().string());
    environment_.set("XDG_CONFIG_HOME", (dir_ / "config").string());
    environment_.set("XDG_DATA_HOME", (dir_ / "share").string());
    environment_.set("XDG_CACHE_HOME", (dir_ / "cache").string());
    environment_.set("XDG_STATE_HOME", (dir_ / "state").string());
    environment_.set("TMUX_TMPDIR", (dir_ / "tmux").string());
    // std::nullopt unsets the variable, so a test started from inside a tmux client does not carry
    // that outer session's TMUX or TMUX_PANE in.
    environment_.set("TMUX", std::nullopt);
    environment_.set("TMUX_PANE", std::nullopt);
    environment_.set("SHELL", "/bin/zsh");
    environment_.set("LC_ALL", std::nullopt);
    environment_.set("LC_CTYPE", std::nullopt);
    environment_.set("LANG", "C.UTF-8");
}

IsolatedTmux::~IsolatedTmux() {
    // The environment still points at this world's socket folder here.
    try {
        // Any error is swallowed, since a throwing destructor would terminate. With no server
        // running, kill-server simply fails.
        tmux({"kill-server"});
    } catch (...) {
    }
}

CommandRuntimeProcessResult IsolatedTmux::tmux(const std::vector<std::string>& words) const {
    // -L tavrin picks the socket name inside TMUX_TMPDIR. "-f /dev/null" keeps any user tmux.conf
    // out.
    std::vector<std::string> arguments{"-L", "tavrin", "-f", "/dev/null"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    return CommandRuntimeProcessRunner::run("/usr/bin/tmux", arguments);
}

std::string IsolatedTmux::display(const std::string& target, const std::string& format) const {
    return trimmed(tmux({"display-message", "-p", "-t", target, format}).output);
}

bool IsolatedTmux::hasSession(const std::string& session) const {
    return tmux({"has-session", "-t", session}).status == 0;
}

std::map<std::string, std::string> IsolatedTmux::clientSessions() const {
    std::map<std::string, std::string> sessions;
    for (const auto& line : listingLines(tmux({"list-clients", "-F", "#{client_tty}\t#{session_name}"}).output)) {
        // Lines that do not split into exactly two fields are skipped. A later client on the same
        // tty would overwrite the earlier entry.
        auto fields = tabFields(line, 2);
        if (fields.size() == 2) sessions[std::string(fields[0])] = std::string(fields[1]);
    }
    return sessions;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tried before the deadline test, so it runs at least once even with a zero
    // timeout. Its last try can fall up to 20 ms past the deadline.
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace tavrin::testing
