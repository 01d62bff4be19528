#pragma once

#include <gtkmm/box.h>

#include "app/models/command_runtime_state.h"

namespace tavrin {

// The status dot: an 8 x 8 circle in the state's colour, centred in an
// 18 x 18 square that carries the state's name as tooltip and spoken label.
class CommandStatusView : public Gtk::Box {
public:
    explicit CommandStatusView(app::CommandRuntimeState state = app::CommandRuntimeState::idle);

    void setState(app::CommandRuntimeState state);
    app::CommandRuntimeState state() const { return state_; }
    Gtk::Widget& dot() { return dot_; }

private:
    void show(app::CommandRuntimeState state);

    app::CommandRuntimeState state_;
    Gtk::Box dot_;
};

}  // namespace tavrin
