#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace tavrin {

// The argument words of every tmux call of the session protocol, after the
// server prefix (TmuxServer adds "-L tavrin -f /dev/null"). Both controllers of
// the private server build their calls here, so they cannot drift apart.
namespace TmuxCalls {

using Words = std::vector<std::string>;

Words hasSession(const std::string& session);
Words newSession(const std::string& session, const std::string& workingDirectory, const std::filesystem::path& runnerFile);
Words respawnPane(const std::string& session, const std::string& workingDirectory, const std::filesystem::path& runnerFile);
Words readRunnerVersion(const std::string& session);
Words writeRunnerVersion(const std::string& session);
Words pipeTest(const std::string& session);
// With `onlyWhenUnpiped` ("-o") tmux opens a pipe only when the pane has none;
// without it tmux replaces the pane's current pipe.
Words pipeStart(const std::string& session, const std::filesystem::path& logFile, bool onlyWhenUnpiped);
Words killSession(const std::string& session);
Words readinessCapture(const std::string& session);
Words modeTest(const std::string& session);
Words modeCancel(const std::string& session);
Words key(const std::string& session, const std::string& keyName);
Words setBuffer(const std::string& buffer, const std::string& text);
Words appendBuffer(const std::string& buffer, const std::string& text);
Words pasteBuffer(const std::string& buffer, const std::string& session);
Words deleteBuffer(const std::string& buffer);
Words listPanesWithState(const std::string& session);  // pid TAB tty TAB dead
Words listPanes(const std::string& session);           // pid TAB tty
// Every pane of the server: pid TAB tty TAB dead TAB window-active TAB session.
Words listAllPanesWithWindow();

// Several calls sent as one ("a ; b ; c"): tmux runs them in order and stops at
// the first that fails, whose error it prints.
Words sequence(std::initializer_list<Words> calls);

// "tavrin-input-" and a fresh random lower-case UUID: one buffer per line, so
// lines typed by the two programs at the same time never mix.
std::string newPasteBufferName();

}  // namespace TmuxCalls
}  // namespace tavrin
