#pragma once

#include <gtkmm.h>

#include "app/views/common/scoped_connection.h"

#include "app/viewmodels/update_controller.h"

namespace tavrin {

// "Restart to Update", shown only while an update waits to be installed;
// "Installing…" and disabled once installing has begun.
class UpdateReadyButton : public Gtk::Button {
public:
    explicit UpdateReadyButton(UpdateController& controller);

private:
    void refresh();

    UpdateController& controller_;
    Gtk::Box content_{Gtk::Orientation::HORIZONTAL, 6};
    Gtk::Image icon_;
    Gtk::Label label_;
    ScopedConnection ready_, installing_, version_;
};

}  // namespace tavrin
