/*
 * Each factory builds the matching core runtime error and wraps it in a TmuxError, so the client's
 * failures carry the same cases and texts as the shared runtime code.
 */
#include "app/services/tmux_error.h"

namespace tavrin {

TmuxError TmuxError::invalidWorkingDirectory(const std::string& path) {
    return TmuxError(CommandRuntimeError::invalidWorkingDirectory(path));
}
TmuxError TmuxError::commandFailed(const std::string& detail) { return TmuxError(CommandRuntimeError::commandFailed(detail)); }
TmuxError TmuxError::signalFailed(const std::string& detail) { return TmuxError(CommandRuntimeError::signalFailed(detail)); }
TmuxError TmuxError::executableMissing() { return TmuxError(CommandRuntimeError::executableMissing()); }

}  // namespace tavrin
