#pragma once

#include <functional>
#include <map>
#include <memory>

#include <gtkmm.h>
#include <gtkmm/eventcontrollerlegacy.h>

#include "app/viewmodels/key_down_monitors.h"

namespace tavrin {

// Application-wide monitors of key and mouse-button presses: capture-phase
// controllers on every window of the application, added as each window
// appears. Key monitors see a press before any widget does and may consume it;
// mouse monitors only watch (the press goes on). Main loop only.
class ApplicationEventMonitor : public KeyDownMonitors {
public:
    using MonitorID = KeyDownMonitors::MonitorID;
    // The window pressed in, and where, in that window's coordinates.
    using MouseDownHandler = std::function<void(Gtk::Window& window, double x, double y)>;

    explicit ApplicationEventMonitor(const Glib::RefPtr<Gtk::Application>& application);
    ~ApplicationEventMonitor() override;
    ApplicationEventMonitor(const ApplicationEventMonitor&) = delete;
    ApplicationEventMonitor& operator=(const ApplicationEventMonitor&) = delete;

    MonitorID addKeyDownMonitor(Handler handler) override;
    void removeKeyDownMonitor(MonitorID monitor) override;

    MonitorID addMouseDownMonitor(MouseDownHandler handler);
    void removeMouseDownMonitor(MonitorID monitor);

private:
    struct State {
        std::map<MonitorID, Handler> keyMonitors;
        std::map<MonitorID, MouseDownHandler> mouseMonitors;
        MonitorID next = 1;
    };
    // The controllers hold the state weakly: they outlive the monitor harmlessly.
    static void watch(Gtk::Window& window, const std::weak_ptr<State>& state);

    std::shared_ptr<State> state_ = std::make_shared<State>();
    sigc::connection windowAdded_;
};

}  // namespace tavrin
