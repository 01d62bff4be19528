#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace tavrin {

// The small zsh script every session's pane starts: it changes into the
// command's folder, raises the open-file limit and becomes the user's
// interactive login shell. Sessions record the script's version in a user
// option, so outdated shells can be replaced once they are idle.
struct RunnerScript {
    static constexpr const char* kVersion = "2";
    static constexpr const char* kVersionOption = "@tavrin-runner-version";
    static constexpr const char* kInterpreter = "/bin/zsh";

    // "ulimit -n <limit> > /dev/null 2>&1 || true"
    static std::string raiseOpenFileLimitCommand(std::int64_t openFileLimit);

    // Exactly four lines joined by LF, without a final LF. A login shell outside
    // the POSIX family is replaced by /bin/zsh (see interactiveSessionShell).
    static std::string text(const std::string& workingDirectory, const std::filesystem::path& loginShell,
                            std::int64_t openFileLimit);

    // The pane's shell command: "exec /bin/zsh " + the quoted runner path.
    static std::string paneCommand(const std::filesystem::path& runnerFile);

    // Replaces the script atomically and makes it 0700. Throws FileError.
    static void write(const std::filesystem::path& runnerFile, const std::string& text);
};

}  // namespace tavrin
