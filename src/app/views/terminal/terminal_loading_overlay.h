#pragma once

#include <gtkmm/box.h>

namespace tavrin {

// The tint over the previous command's terminal while the pane switches: the
// text-background colour at a pulsing opacity, steady when animations are off.
// It takes no input, so clicks and scrolling reach the terminal under it.
class TerminalLoadingOverlay : public Gtk::Box {
public:
    TerminalLoadingOverlay();

    // Shows or hides the tint; the pulse runs only while shown.
    void setShown(bool shown);
    bool isPulsing() const { return tick_ != 0; }

private:
    void stopPulse();

    guint tick_ = 0;
};

}  // namespace tavrin
