/*
 * Runs a revealer whose only child is a tinted box with a pulsing opacity. setShown starts the
 * pulse before the fade-in begins. The pulse stops only once hiding has been asked for and the
 * fade-out is over, either at once in setShown or later from the child-revealed notification.
 * tick_ holds the tick callback id, and zero means no pulse.
 */
#include "app/views/terminal/terminal_loading_overlay.h"

#include <gtkmm/settings.h>

#include "app/viewmodels/terminal_loading_pulse.h"
#include "core/timestamp.h"

namespace tavrin {

TerminalLoadingOverlay::TerminalLoadingOverlay() {
    set_transition_type(Gtk::RevealerTransitionType::CROSSFADE);
    set_transition_duration(kFadeMilliseconds);
    set_can_target(false);
    set_hexpand(true);
    set_vexpand(true);
    tint_.add_css_class("terminal-loading-overlay");
    tint_.set_can_target(false);
    tint_.set_hexpand(true);
    tint_.set_vexpand(true);
    set_child(tint_);
    Glib::Value<Glib::ustring> label;
    label.init(Glib::Value<Glib::ustring>::value_type());
    label.set("Switching terminal");
    update_property(Gtk::Accessible::Property::LABEL, label);
    set_reveal_child(false);
    // The fade has ended. Stopping only when hiding is also requested keeps the pulse running if
    // the overlay was shown again during the fade.
    property_child_revealed().signal_changed().connect([this] {
        if (!get_child_revealed() && !get_reveal_child()) stopPulse();
    });
}

void TerminalLoadingOverlay::setShown(bool shown) {
    if (shown == get_reveal_child()) return;
    if (shown) startPulse();
    set_reveal_child(shown);
    // The child is already unrevealed here, so no later revealed-change is needed to stop the
    // pulse.
    if (!shown && !get_child_revealed()) stopPulse();
}

void TerminalLoadingOverlay::startPulse() {
    // Any earlier tick is removed first, so two callbacks never run together.
    stopPulse();
    auto settings = Gtk::Settings::get_default();
    bool reduceMotion = settings && !settings->property_gtk_enable_animations().get_value();
    tint_.set_opacity(TerminalLoadingPulse::opacity(Timestamp::now().secondsSinceReference(), reduceMotion));
    // With animations off, the opacity stays at the single value set above.
    if (reduceMotion) return;
    tick_ = tint_.add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
        tint_.set_opacity(TerminalLoadingPulse::opacity(Timestamp::now().secondsSinceReference(), false));
        return true;
    });
}

void TerminalLoadingOverlay::stopPulse() {
    if (tick_ != 0) tint_.remove_tick_callback(tick_);
    tick_ = 0;
}

}  // namespace tavrin
