#pragma once

#include <gtkmm/widget.h>

#include "app/viewmodels/update_controller.h"

namespace tavrin {

// The popover's update notice: the restart-to-update button, 8 around it.
// (Built apart: its header's connection type clashes with the model layer's.)
Gtk::Widget* makeMenuBarUpdateNotice(UpdateController& controller);

}  // namespace tavrin
