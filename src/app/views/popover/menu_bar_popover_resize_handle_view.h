#pragma once

#include <functional>
#include <optional>

#include <gtkmm/box.h>
#include <gtkmm/gesturedrag.h>

namespace tavrin {

// The popover's bottom drag strip: the up-down resize cursor over all of it,
// a 32 x 3 grip in its middle, and, during a drag, `onDrag` with the vertical
// distance the pointer moved on the screen since the previous report,
// positive downwards. Screen positions, not the window's, which moves and
// grows under the pointer. Nothing is reported without `onDrag`.
class MenuBarPopoverResizeHandleView : public Gtk::Box {
public:
    static constexpr int kHeight = 10;

    MenuBarPopoverResizeHandleView();

    std::function<void(double delta)> onDrag;

    Gtk::Widget& grip() { return grip_; }
    // The pointer's screen position at the last press or motion.
    double lastScreenY() const { return lastScreenY_; }

private:
    // The pointer's vertical screen position; off X11 the window's, given
    // the gesture's point.
    double pointerY(double widgetX, double widgetY);

    Glib::RefPtr<Gtk::GestureDrag> drag_;
    Gtk::Box grip_;
    double lastScreenY_ = 0;
};

}  // namespace tavrin
