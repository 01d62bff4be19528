#pragma once

#include <functional>

#include <gtkmm/button.h>

#include "app/models/command_runtime_state.h"

namespace tavrin {

// The start/stop control beside a command: a flat 30 x 26 button whose symbol,
// colours (a CSS class per state) and tooltip mirror the state the caller
// passes. Insensitive while starting or stopping; a click then does nothing.
class CommandRunButton : public Gtk::Button {
public:
    CommandRunButton(app::CommandRuntimeState state, std::function<void()> start, std::function<void()> stop);

    void setState(app::CommandRuntimeState state);
    app::CommandRuntimeState state() const { return state_; }
    void setActions(std::function<void()> start, std::function<void()> stop);

private:
    void show();
    void clicked();

    app::CommandRuntimeState state_;
    std::function<void()> start_;
    std::function<void()> stop_;
    std::string cssClass_;
};

}  // namespace tavrin
