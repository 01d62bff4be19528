#pragma once

#include <optional>
#include <string>

#include "app/models/tmux_terminal_configuration.h"

namespace tavrin {

// What the terminal coordinator needs of the embedded terminal widget. The
// widget implements it over VTE; tests use a fake. Main loop only.
class TerminalBackend {
public:
    virtual ~TerminalBackend() = default;

    // Runs the attach command line in a new pseudo-terminal of the widget
    // (after `detach` when one ran), coloured for `dark`.
    virtual void spawn(const TmuxTerminalConfiguration& configuration, bool dark) = 0;
    // Detaches the pseudo-terminal, ends and reaps its child, resets the screen.
    virtual void detach() = 0;
    // Recolours the running terminal; the child keeps running.
    virtual void setDark(bool dark) = 0;
    // The terminal device of the running child (what tmux lists as its
    // "client_tty"); none when nothing runs.
    virtual std::optional<std::string> clientTerminal() const = 0;
    // Whether the widget's window is the active window.
    virtual bool windowIsActive() const = 0;
    virtual void grabFocus() = 0;
};

}  // namespace tavrin
