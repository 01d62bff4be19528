#include "app/views/popover/menu_bar_popover_resize_handle_view.h"

#include <gdkmm/cursor.h>
#include <gtkmm/native.h>

namespace tavrin {

MenuBarPopoverResizeHandleView::MenuBarPopoverResizeHandleView() {
    add_css_class("popover-resize-handle");
    set_size_request(-1, kHeight);
    set_cursor(Gdk::Cursor::create("ns-resize"));
    drag_ = Gtk::GestureDrag::create();
    drag_->signal_drag_begin().connect([this](double x, double y) { previous_ = pointerInWindow(x, y); });
    drag_->signal_drag_update().connect([this](double offsetX, double offsetY) {
        double startX = 0, startY = 0;
        if (!drag_->get_start_point(startX, startY)) return;
        auto current = pointerInWindow(startX + offsetX, startY + offsetY);
        if (!current || !previous_) return;
        const double delta = *current - *previous_;
        previous_ = current;
        if (delta != 0 && onDrag) onDrag(delta);
    });
    drag_->signal_drag_end().connect([this](double, double) { previous_.reset(); });
    add_controller(drag_);
}

std::optional<double> MenuBarPopoverResizeHandleView::pointerInWindow(double widgetX, double widgetY) {
    auto* native = dynamic_cast<Gtk::Widget*>(get_native());
    if (!native) return std::nullopt;
    double x = 0, y = 0;
    if (!translate_coordinates(*native, widgetX, widgetY, x, y)) return std::nullopt;
    return y;
}

}  // namespace tavrin
