/*
 * Builds and saves the zsh runner script that a session pane executes. text assembles the script's
 * lines, write stores them with owner-only permissions, and paneCommand is the command that runs
 * the saved file.
 */
#include "core/runner_script.h"

#include <cerrno>
#include <sys/stat.h>

#include "core/command_runtime_shell_escaping.h"
#include "core/file_error.h"
#include "core/file_system.h"
#include "core/login_shell.h"

namespace tavrin {

std::string RunnerScript::raiseOpenFileLimitCommand(std::int64_t openFileLimit) {
    // The trailing || true keeps the line's exit status zero when the limit is refused, and the
    // output is discarded so the pane shows nothing.
    return "ulimit -n " + std::to_string(openFileLimit) + " > /dev/null 2>&1 || true";
}

std::string RunnerScript::text(const std::string& workingDirectory, const std::filesystem::path& loginShell,
                               std::int64_t openFileLimit) {
    using Q = CommandRuntimeShellEscaping;
    // A failed cd exits with status 1 instead of starting a shell in another folder; "--" stops a
    // folder name that begins with a dash from being read as an option; the final exec replaces
    // the script's process with the shell.
    return std::string("#!/bin/zsh\n") +
           "cd -- " + Q::quote(workingDirectory) + " || exit 1\n" +
           raiseOpenFileLimitCommand(openFileLimit) + "\n" +
           "exec " + Q::quote(interactiveSessionShell(loginShell).string()) + " -l -i";
}

std::string RunnerScript::paneCommand(const std::filesystem::path& runnerFile) {
    return std::string("exec ") + kInterpreter + " " + CommandRuntimeShellEscaping::quote(runnerFile.string());
}

void RunnerScript::write(const std::filesystem::path& runnerFile, const std::string& text) {
    writeFileAtomically(runnerFile, text, 0700);
    // chmod is not filtered by the umask, so the file ends up exactly 0700; a failure becomes a
    // FileError carrying errno.
    if (::chmod(runnerFile.c_str(), 0700) != 0) {
        throw FileError::fromErrno(FileError::Code::writeUnknown, runnerFile, "saved", errno);
    }
}

}  // namespace tavrin
