#pragma once

#include <functional>
#include <optional>

#include <gtkmm/box.h>
#include <gtkmm/gesturedrag.h>

namespace tavrin {

// The popover's bottom drag strip. `onDrag` gets, during a drag, the vertical
// distance the pointer moved since the previous report, positive downwards.
class MenuBarPopoverResizeHandleView : public Gtk::Box {
public:
    static constexpr int kHeight = 10;

    MenuBarPopoverResizeHandleView();

    std::function<void(double delta)> onDrag;

private:
    // The pointer's height in the window, which stays put while the window
    // grows or shrinks below it.
    std::optional<double> pointerInWindow(double widgetX, double widgetY);

    Glib::RefPtr<Gtk::GestureDrag> drag_;
    std::optional<double> previous_;
};

}  // namespace tavrin
