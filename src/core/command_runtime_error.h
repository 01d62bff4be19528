#pragma once

#include <stdexcept>
#include <string>

namespace tavrin {

// The failures of a tmux-driven run, stop or restart. `what()` is the text an
// agent or user reads. The application's tmux client raises the same cases.
class CommandRuntimeError : public std::runtime_error {
public:
    enum class Kind { invalidWorkingDirectory, commandFailed, signalFailed, executableMissing, untypeableCommand };

    static CommandRuntimeError invalidWorkingDirectory(const std::string& path);
    static CommandRuntimeError commandFailed(const std::string& detail);
    static CommandRuntimeError signalFailed(const std::string& detail);
    static CommandRuntimeError executableMissing();
    // A stored command that cannot be typed into a shell; the detail is the
    // whole text (see untypeableCommandReason).
    static CommandRuntimeError untypeableCommand(const std::string& reason);
    // Throws untypeableCommand when the command's text cannot be typed.
    static void requireTypeable(const std::string& command);

    Kind kind() const { return kind_; }
    // The payload of the case (empty for executableMissing).
    const std::string& detail() const { return detail_; }

    // The detail of a failed tmux call: its trimmed standard error, or the status.
    static std::string failedCallDetail(const std::string& standardError, int status);

    friend bool operator==(const CommandRuntimeError& a, const CommandRuntimeError& b) {
        return a.kind_ == b.kind_ && a.detail_ == b.detail_;
    }

protected:
    CommandRuntimeError(Kind kind, std::string detail, const std::string& text)
        : std::runtime_error(text), kind_(kind), detail_(std::move(detail)) {}

private:
    static std::string textFor(Kind kind, const std::string& detail);

    Kind kind_;
    std::string detail_;
};

}  // namespace tavrin
