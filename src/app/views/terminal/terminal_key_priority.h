#pragma once

#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/widget.h>

namespace tavrin {

// GTK hands a key to the window's application shortcuts before any widget
// sees it, so Ctrl+N, Ctrl+W and the like would never reach the shell. While
// the terminal has keyboard focus the window's application shortcuts run
// after it instead (the terminal takes every key it can send), and go back to
// first place when the focus leaves or the terminal goes.
class TerminalKeyPriority {
public:
    explicit TerminalKeyPriority(Gtk::Widget& terminal);
    ~TerminalKeyPriority();
    TerminalKeyPriority(const TerminalKeyPriority&) = delete;
    TerminalKeyPriority& operator=(const TerminalKeyPriority&) = delete;

private:
    void takeKeys(bool take);

    Gtk::Widget& terminal_;
    Glib::RefPtr<Gtk::EventControllerFocus> focus_;
    // The window whose shortcuts were moved behind the terminal, if any.
    GtkWidget* window_ = nullptr;
};

}  // namespace tavrin
