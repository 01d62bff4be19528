#include "app/views/terminal/terminal_loading_overlay.h"

#include <gtkmm/settings.h>

#include "app/viewmodels/terminal_loading_pulse.h"
#include "core/timestamp.h"

namespace tavrin {

TerminalLoadingOverlay::TerminalLoadingOverlay() {
    add_css_class("terminal-loading-overlay");
    set_can_target(false);
    set_hexpand(true);
    set_vexpand(true);
    Glib::Value<Glib::ustring> label;
    label.init(Glib::Value<Glib::ustring>::value_type());
    label.set("Switching terminal");
    update_property(Gtk::Accessible::Property::LABEL, label);
    set_visible(false);
}

void TerminalLoadingOverlay::setShown(bool shown) {
    stopPulse();
    set_visible(shown);
    if (!shown) return;
    auto settings = Gtk::Settings::get_default();
    bool reduceMotion = settings && !settings->property_gtk_enable_animations().get_value();
    set_opacity(TerminalLoadingPulse::opacity(Timestamp::now().secondsSinceReference(), reduceMotion));
    if (reduceMotion) return;
    tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
        set_opacity(TerminalLoadingPulse::opacity(Timestamp::now().secondsSinceReference(), false));
        return true;
    });
}

void TerminalLoadingOverlay::stopPulse() {
    if (tick_ != 0) remove_tick_callback(tick_);
    tick_ = 0;
}

}  // namespace tavrin
