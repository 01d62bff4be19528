/*
 * A strip whose drag gesture reports vertical pointer movement to `onDrag`. Drag begin records the
 * starting position in `lastScreenY_`. Each update turns the gesture's start point plus offset
 * into a position, reports its difference from the stored one, and stores the new one, so the
 * reported deltas add up to the whole movement.
 */
#include "app/views/popover/menu_bar_popover_resize_handle_view.h"

#include <gdkmm/cursor.h>
#include <gtkmm/native.h>

#include "platform/x11_desktop.h"

namespace tavrin {

MenuBarPopoverResizeHandleView::MenuBarPopoverResizeHandleView() {
    add_css_class("popover-resize-handle");
    set_size_request(-1, kHeight);
    set_cursor(Gdk::Cursor::create("ns-resize"));
    grip_.add_css_class("grip");
    grip_.set_size_request(32, 3);
    grip_.set_halign(Gtk::Align::CENTER);
    grip_.set_valign(Gtk::Align::CENTER);
    grip_.set_hexpand(true);
    // The grip ignores pointer input, so presses on it reach the strip's gesture.
    grip_.set_can_target(false);
    append(grip_);

    drag_ = Gtk::GestureDrag::create();
    drag_->signal_drag_begin().connect([this](double x, double y) { lastScreenY_ = pointerY(x, y); });
    drag_->signal_drag_update().connect([this](double offsetX, double offsetY) {
        double startX = 0, startY = 0;
        // An update without a start point is dropped and reports nothing.
        if (!drag_->get_start_point(startX, startY)) return;
        const double current = pointerY(startX + offsetX, startY + offsetY);
        // For example, a stored 300 and a current 304 give a delta of 4, and 304 becomes the
        // stored value.
        const double delta = current - lastScreenY_;
        lastScreenY_ = current;
        if (delta != 0 && onDrag) onDrag(delta);
    });
    add_controller(drag_);
}

double MenuBarPopoverResizeHandleView::pointerY(double widgetX, double widgetY) {
    // On X11 the pointer's root position is used and the given point is ignored. Otherwise the
    // point is translated into the native widget's coordinates, and the widget's own y is used
    // when no native is found.
    if (auto y = x11::pointerRootY()) return *y;
    auto* native = dynamic_cast<Gtk::Widget*>(get_native());
    double x = 0, y = widgetY;
    if (native) translate_coordinates(*native, widgetX, widgetY, x, y);
    return y;
}

}  // namespace tavrin
