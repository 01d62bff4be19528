/*
 * Turns word lists into calls on the private tmux server and sends them through the launcher.
 * arguments adds the server prefix and escapes trailing semicolons; run needs an executable, and
 * runChecked adds a status check on top of run. launch uses the same launcher for other programs,
 * without the prefix.
 */
#include "core/tmux_server.h"

#include "core/command_runtime_process_runner.h"

namespace tavrin {

TmuxServer::TmuxServer(std::optional<std::filesystem::path> executable, ProcessLauncher launcher)
    : executable_(std::move(executable)),
      launcher_(launcher ? std::move(launcher) : ProcessLauncher(&CommandRuntimeProcessRunner::run)) {}

std::vector<std::string> TmuxServer::arguments(const std::vector<std::string>& words) {
    std::vector<std::string> all{"-L", kServerName, "-f", "/dev/null"};
    all.reserve(all.size() + words.size());
    for (const auto& word : words) {
        // tmux takes any argument ending in ";" for the end of a command (a
        // folder "/x;" would cut its call short) and reads "\;" there as ";".
        if (word != kCommandSeparator && word.ends_with(';')) {
            // Example: the word "/x;" becomes "/x\;", while a lone ";" from TmuxCalls::sequence
            // stays a separator.
            all.push_back(word.substr(0, word.size() - 1) + "\\;");
        } else {
            all.push_back(word);
        }
    }
    return all;
}

CommandRuntimeProcessResult TmuxServer::run(const std::vector<std::string>& words) const {
    if (!executable_) throw CommandRuntimeError::executableMissing();
    return launcher_(*executable_, arguments(words));
}

CommandRuntimeProcessResult TmuxServer::runChecked(const std::vector<std::string>& words) const {
    auto result = run(words);
    // The status is checked only once the call has returned; a launch error comes out of run
    // unchanged.
    if (result.status != 0) throw commandFailure(result);
    return result;
}

CommandRuntimeProcessResult TmuxServer::launch(const std::filesystem::path& executable,
                                               const std::vector<std::string>& arguments) const {
    return launcher_(executable, arguments);
}

CommandRuntimeError TmuxServer::commandFailure(const CommandRuntimeProcessResult& result) {
    return CommandRuntimeError::commandFailed(CommandRuntimeError::failedCallDetail(result.error, result.status));
}

}  // namespace tavrin
