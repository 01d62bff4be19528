/*
 * Builds the update-ready button as a managed widget with an 8-pixel margin on each side.
 */
#include "app/views/popover/menu_bar_update_notice.h"

#include "app/views/common/update_ready_button.h"

namespace tavrin {

Gtk::Widget* makeMenuBarUpdateNotice(UpdateController& controller) {
    auto* button = Gtk::make_managed<UpdateReadyButton>(controller);
    button->set_margin(8);
    return button;
}

}  // namespace tavrin
