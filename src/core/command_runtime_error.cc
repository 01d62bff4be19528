/*
 * Builds the messages of the runtime's error cases: each factory stores its kind and detail and
 * fixes the `what()` text once through textFor, and two helpers turn a command's text or a failed
 * tmux call into that detail.
 */
#include "core/command_runtime_error.h"

#include "core/text.h"
#include "core/typeable_command.h"

namespace tavrin {

// The text shown for a case. executableMissing ignores `detail`, and untypeableCommand shows the
// reason as it stands, with no prefix.
std::string CommandRuntimeError::textFor(Kind kind, const std::string& detail) {
    switch (kind) {
        case Kind::invalidWorkingDirectory:
            return "The working directory does not exist or is not a folder: " + detail;
        case Kind::commandFailed:
            return "tmux could not complete the request. " + detail;
        case Kind::signalFailed:
            return "The command could not be stopped with SIGTERM. " + detail;
        case Kind::executableMissing:
            return "tmux is unavailable. Reinstall Tavrin, or install tmux with `sudo apt install tmux`.";
        case Kind::untypeableCommand:
            return detail;
    }
    // Reached only for a Kind value outside the enumerators, which yields an empty message.
    return {};
}

CommandRuntimeError CommandRuntimeError::invalidWorkingDirectory(const std::string& path) {
    return {Kind::invalidWorkingDirectory, path, textFor(Kind::invalidWorkingDirectory, path)};
}
CommandRuntimeError CommandRuntimeError::commandFailed(const std::string& detail) {
    return {Kind::commandFailed, detail, textFor(Kind::commandFailed, detail)};
}
CommandRuntimeError CommandRuntimeError::signalFailed(const std::string& detail) {
    return {Kind::signalFailed, detail, textFor(Kind::signalFailed, detail)};
}
CommandRuntimeError CommandRuntimeError::executableMissing() {
    return {Kind::executableMissing, {}, textFor(Kind::executableMissing, {})};
}
CommandRuntimeError CommandRuntimeError::untypeableCommand(const std::string& reason) {
    return {Kind::untypeableCommand, reason, textFor(Kind::untypeableCommand, reason)};
}

// untypeableCommandReason gives a reason only when the text cannot be typed, so a typeable command
// returns without throwing.
void CommandRuntimeError::requireTypeable(const std::string& command) {
    if (auto reason = untypeableCommandReason(command)) throw untypeableCommand(*reason);
}

// Prefers what tmux wrote; standard error of only "  \n" trims to empty, so status 1 gives "tmux
// exited with status 1.".
std::string CommandRuntimeError::failedCallDetail(const std::string& standardError, int status) {
    std::string detail = trimmed(standardError);
    if (detail.empty()) detail = "tmux exited with status " + std::to_string(status) + ".";
    return detail;
}

}  // namespace tavrin
