#pragma once

#include <gtkmm/box.h>
#include <gtkmm/revealer.h>

namespace tavrin {

// The tint over the previous command's terminal while the pane switches: the
// text-background colour at a pulsing opacity, steady when animations are off.
// It fades in and out and takes no input, so clicks and scrolling reach the
// terminal under it.
class TerminalLoadingOverlay : public Gtk::Revealer {
public:
    static constexpr unsigned kFadeMilliseconds = 120;

    TerminalLoadingOverlay();

    // Fades the tint in or out; the pulse runs until it has faded out.
    void setShown(bool shown);
    bool isShown() const { return get_reveal_child(); }
    bool isPulsing() const { return tick_ != 0; }
    const Gtk::Box& tint() const { return tint_; }

private:
    void startPulse();
    void stopPulse();

    Gtk::Box tint_;
    guint tick_ = 0;
};

}  // namespace tavrin
