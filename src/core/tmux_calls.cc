/*
 * Builds the argument words for each tmux call of the session protocol; nothing here runs tmux.
 * Text that tmux would expand as a format (working folders, the pipe command) goes through
 * tmuxFormatLiteral, and pipeStart shell-quotes the log path before that. sequence joins several
 * calls with TmuxServer's separator word, and newPasteBufferName gives each typed line its own
 * buffer.
 */
#include "core/tmux_calls.h"

#include "core/command_runtime_shell_escaping.h"
#include "core/runner_script.h"
#include "core/tmux_format.h"
#include "core/tmux_server.h"
#include "core/uuid.h"

namespace tavrin::TmuxCalls {

Words hasSession(const std::string& session) { return {"has-session", "-t", session}; }

Words newSession(const std::string& session, const std::string& workingDirectory, const std::filesystem::path& runnerFile) {
    // -d creates the session detached, and the last word is the pane command RunnerScript builds
    // for the runner file.
    return {"new-session", "-d", "-s", session, "-c", tmuxFormatLiteral(workingDirectory), RunnerScript::paneCommand(runnerFile)};
}

Words respawnPane(const std::string& session, const std::string& workingDirectory, const std::filesystem::path& runnerFile) {
    // -k kills whatever the pane still runs before starting the runner again in the given folder.
    return {"respawn-pane", "-k", "-t", session, "-c", tmuxFormatLiteral(workingDirectory), RunnerScript::paneCommand(runnerFile)};
}

Words readRunnerVersion(const std::string& session) {
    return {"show-options", "-t", session, "-v", RunnerScript::kVersionOption};
}

Words writeRunnerVersion(const std::string& session) {
    return {"set-option", "-t", session, RunnerScript::kVersionOption, RunnerScript::kVersion};
}

Words pipeTest(const std::string& session) { return {"display-message", "-p", "-t", session, "#{pane_pipe}"}; }

Words pipeStart(const std::string& session, const std::filesystem::path& logFile, bool onlyWhenUnpiped) {
    Words words{"pipe-pane"};
    if (onlyWhenUnpiped) words.push_back("-o");
    words.insert(words.end(),
                 {"-t", session, tmuxFormatLiteral("exec /usr/bin/tee -a " + CommandRuntimeShellEscaping::quote(logFile.string()))});
    return words;
}

Words killSession(const std::string& session) { return {"kill-session", "-t", session}; }

// -J joins wrapped lines, and -S -1 starts the capture one line above the visible screen.
Words readinessCapture(const std::string& session) { return {"capture-pane", "-p", "-J", "-S", "-1", "-t", session}; }

Words modeTest(const std::string& session) { return {"display-message", "-p", "-t", session, "#{pane_in_mode}"}; }

// -X sends "cancel" as a copy-mode command rather than as typed keys, which leaves the mode.
Words modeCancel(const std::string& session) { return {"send-keys", "-X", "-t", session, "cancel"}; }

Words key(const std::string& session, const std::string& keyName) { return {"send-keys", "-t", session, keyName}; }

// "--" ends the options, so text that begins with "-" is stored as it is.
Words setBuffer(const std::string& buffer, const std::string& text) { return {"set-buffer", "-b", buffer, "--", text}; }

Words appendBuffer(const std::string& buffer, const std::string& text) {
    return {"set-buffer", "-a", "-b", buffer, "--", text};
}

Words pasteBuffer(const std::string& buffer, const std::string& session) {
    // -d deletes the buffer once it is pasted.
    return {"paste-buffer", "-d", "-b", buffer, "-t", session};
}

Words deleteBuffer(const std::string& buffer) { return {"delete-buffer", "-b", buffer}; }

Words listPanesWithState(const std::string& session) {
    return {"list-panes", "-t", session, "-F", "#{pane_pid}\t#{pane_tty}\t#{pane_dead}"};
}

Words listAllPanesWithWindow() {
    return {"list-panes", "-a", "-F", "#{pane_pid}\t#{pane_tty}\t#{pane_dead}\t#{window_active}\t#{session_name}"};
}

Words listPanes(const std::string& session) { return {"list-panes", "-t", session, "-F", "#{pane_pid}\t#{pane_tty}"}; }

Words sequence(std::initializer_list<Words> calls) {
    Words words;
    for (const auto& call : calls) {
        // A separator goes only between calls: {kill-session -t s} and {has-session -t s} give
        // kill-session -t s ; has-session -t s.
        if (!words.empty()) words.emplace_back(TmuxServer::kCommandSeparator);
        words.insert(words.end(), call.begin(), call.end());
    }
    return words;
}

std::string newPasteBufferName() { return "tavrin-input-" + Uuid::random().lowercaseString(); }

}  // namespace tavrin::TmuxCalls
