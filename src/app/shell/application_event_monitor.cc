/*
 * Puts two capture-phase controllers on each application window, whether present at construction
 * or added later, and routes presses to the handlers kept in a shared State. The controllers reach
 * State only through a weak pointer, so once the monitor is destroyed they find nothing and let
 * every event pass. Key handlers run in id order and the first to return true consumes the press.
 * Mouse handlers all run and never consume it.
 */
#include "app/shell/application_event_monitor.h"

#include <vector>

#include "platform/gdk_key_events.h"

namespace tavrin {

ApplicationEventMonitor::ApplicationEventMonitor(const Glib::RefPtr<Gtk::Application>& application) {
    std::weak_ptr<State> state = state_;
    for (Gtk::Window* window : application->get_windows()) watch(*window, state);
    windowAdded_ = application->signal_window_added().connect([state](Gtk::Window* window) { watch(*window, state); });
}

// Stops watching new windows. Controllers already on windows stay, but their weak state no longer
// locks.
ApplicationEventMonitor::~ApplicationEventMonitor() { windowAdded_.disconnect(); }

void ApplicationEventMonitor::watch(Gtk::Window& window, const std::weak_ptr<State>& weakState) {
    auto keys = Gtk::EventControllerKey::create();
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    Gtk::EventControllerKey* keyController = keys.get();
    keys->signal_key_pressed().connect(
        [weakState, keyController, &window](guint, guint keyCode, Gdk::ModifierType modifiers) {
            auto state = weakState.lock();
            if (!state || state->keyMonitors.empty()) return false;
            const HotKeyEvent event =
                hotKeyEventFromGdk(window.get_display(), keyCode, modifiers, keyController->get_group(), false);
            // A monitor may remove monitors: walk a copy.
            std::vector<Handler> handlers;
            for (const auto& entry : state->keyMonitors) handlers.push_back(entry.second);
            for (const auto& handler : handlers) {
                if (handler(event)) return true;
            }
            return false;
        },
        false);
    window.add_controller(keys);

    auto buttons = Gtk::EventControllerLegacy::create();
    buttons->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    buttons->signal_event().connect(
        [weakState, &window](const Glib::RefPtr<const Gdk::Event>& event) {
            auto state = weakState.lock();
            if (!state || state->mouseMonitors.empty() || event->get_event_type() != Gdk::Event::Type::BUTTON_PRESS) {
                return false;
            }
            double x = 0, y = 0, surfaceX = 0, surfaceY = 0;
            event->get_position(x, y);
            // The event position is relative to the window's surface, and subtracting the surface
            // transform turns it into the window's own coordinates.
            window.get_surface_transform(surfaceX, surfaceY);
            std::vector<MouseDownHandler> handlers;
            for (const auto& entry : state->mouseMonitors) handlers.push_back(entry.second);
            for (const auto& handler : handlers) handler(window, x - surfaceX, y - surfaceY);
            return false;
        },
        false);
    window.add_controller(buttons);
}

ApplicationEventMonitor::MonitorID ApplicationEventMonitor::addKeyDownMonitor(Handler handler) {
    // Key and mouse monitors draw from one counter, so ids rise across both kinds.
    const MonitorID id = state_->next++;
    state_->keyMonitors.emplace(id, std::move(handler));
    return id;
}

// Removing an unknown or already removed id does nothing.
void ApplicationEventMonitor::removeKeyDownMonitor(MonitorID monitor) { state_->keyMonitors.erase(monitor); }

ApplicationEventMonitor::MonitorID ApplicationEventMonitor::addMouseDownMonitor(MouseDownHandler handler) {
    const MonitorID id = state_->next++;
    state_->mouseMonitors.emplace(id, std::move(handler));
    return id;
}

void ApplicationEventMonitor::removeMouseDownMonitor(MonitorID monitor) { state_->mouseMonitors.erase(monitor); }

}  // namespace tavrin
