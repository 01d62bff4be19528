#pragma once

#include <functional>
#include <optional>

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include "app/viewmodels/scoped_connection.h"
#include "app/models/app_alert.h"
#include "app/viewmodels/observed.h"

namespace tavrin {

// A child with an alert card over it, shown while the observed alert is set:
// the alert's title, its message and one "OK" button that calls `dismiss`.
class AlertOverlayView : public Gtk::Overlay {
public:
    AlertOverlayView(Gtk::Widget& child, const Observed<std::optional<AppAlert>>& alert,
                     std::function<void()> dismiss);

    bool isShowingAlert() const { return card_.get_visible(); }
    std::string title() const { return title_.get_text(); }
    std::string message() const { return message_.get_text(); }
    void dismiss();

private:
    void update();

    const Observed<std::optional<AppAlert>>& alert_;
    std::function<void()> dismiss_;
    Gtk::Box card_{Gtk::Orientation::VERTICAL, 8};
    Gtk::Label title_;
    Gtk::Label message_;
    ScopedConnection connection_;
};

}  // namespace tavrin
