/*
 * A button that mirrors three observed values of the update controller: whether an update is
 * ready, whether it is installing, and the ready version. Any change in any of them runs refresh,
 * which sets visibility, label, sensitivity and tooltip. A click asks the controller to install
 * and relaunch.
 */
#include "app/views/common/update_ready_button.h"

#include "app/views/common/symbol_icons.h"

namespace tavrin {

UpdateReadyButton::UpdateReadyButton(UpdateController& controller) : controller_(controller) {
    add_css_class("update-ready-button");
    set_has_frame(false);
    set_hexpand(true);
    icon_.set_from_icon_name(iconNameForSymbol("arrow.trianglehead.2.clockwise.rotate.90"));
    content_.set_halign(Gtk::Align::CENTER);
    content_.append(icon_);
    content_.append(label_);
    set_child(content_);
    signal_clicked().connect([this] { controller_.installAndRelaunch(); });
    // Each of the three connections is scoped to the button, so none of them outlives it.
    ready_ = controller_.isReadyToInstall().signalChanged().connect([this] { refresh(); });
    installing_ = controller_.isInstalling().signalChanged().connect([this] { refresh(); });
    version_ = controller_.readyVersion().signalChanged().connect([this] { refresh(); });
    refresh();
}

void UpdateReadyButton::refresh() {
    set_visible(controller_.isReadyToInstall());
    bool installing = controller_.isInstalling();
    label_.set_text(installing ? "Installing…" : "Restart to Update");
    // While installing, the button is insensitive, so further clicks do not call
    // installAndRelaunch again.
    set_sensitive(!installing);
    const auto& version = controller_.readyVersion().get();
    // When a ready version is known, the tooltip names it; otherwise it falls back to generic
    // text.
    set_tooltip_text(version ? "Install Tavrin " + *version + " and relaunch"
                             : "Install the downloaded update and relaunch Tavrin");
}

}  // namespace tavrin
