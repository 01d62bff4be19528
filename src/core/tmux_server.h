#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/command_runtime_error.h"
#include "core/command_runtime_process_result.h"

namespace tavrin {

// Runs one child process; the default is CommandRuntimeProcessRunner::run. The
// application's client passes its own runner here.
using ProcessLauncher = std::function<CommandRuntimeProcessResult(const std::filesystem::path& executable,
                                                                  const std::vector<std::string>& arguments)>;

// The private tmux server "tavrin", reached through one tmux program. Every call
// carries "-L tavrin -f /dev/null", so tmux reads no configuration file and never
// meets the user's own server. Holds no state beyond the program and launcher.
class TmuxServer {
public:
    static constexpr const char* kServerName = "tavrin";
    // The word that separates commands sent in one call ("a ; b"). Every other
    // word reaches tmux as the very text it is.
    static constexpr std::string_view kCommandSeparator = ";";

    // An absent executable means tmux is unavailable: every call then fails
    // with executableMissing.
    explicit TmuxServer(std::optional<std::filesystem::path> executable, ProcessLauncher launcher = {});

    const std::optional<std::filesystem::path>& executable() const { return executable_; }

    // "-L", "tavrin", "-f", "/dev/null", then the words, each ending in ";"
    // escaped as tmux wants (but the separator itself).
    static std::vector<std::string> arguments(const std::vector<std::string>& words);

    // One tmux call, whatever its status. Throws executableMissing, or the
    // launch error unchanged.
    CommandRuntimeProcessResult run(const std::vector<std::string>& words) const;

    // The same, but a non-zero status throws commandFailure.
    CommandRuntimeProcessResult runChecked(const std::vector<std::string>& words) const;

    // A program other than tmux (ps), through the same launcher.
    CommandRuntimeProcessResult launch(const std::filesystem::path& executable, const std::vector<std::string>& arguments) const;

    // commandFailed with tmux's trimmed standard error, or "tmux exited with
    // status N." when it printed nothing.
    static CommandRuntimeError commandFailure(const CommandRuntimeProcessResult& result);

private:
    std::optional<std::filesystem::path> executable_;
    ProcessLauncher launcher_;
};

}  // namespace tavrin
