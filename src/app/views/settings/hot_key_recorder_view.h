#pragma once

#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <gtkmm.h>

#include "app/shell/application_event_monitor.h"
#include "app/viewmodels/hot_key_recorder.h"
#include "app/views/common/scoped_connection.h"

namespace tavrin {

// The invisible key catcher a settings row lays over its shortcut card while
// it records: it takes the keyboard focus and every key press (Alt mnemonics
// included) and reports it through HotKeyRecorder. It is no click target, so
// clicks reach the card beneath; a press anywhere else in the application, its
// window turning inactive or the focus leaving it cancels, once (so the card
// beneath must not take the focus on a click). Make a new one for each recording.
class HotKeyRecorderView : public Gtk::Widget {
public:
    explicit HotKeyRecorderView(std::shared_ptr<ApplicationEventMonitor> monitor);
    ~HotKeyRecorderView() override;

    // Takes the owner's callbacks and focuses itself again once the current
    // event is handled.
    void update(HotKeyRecorder::Callbacks callbacks);
    // Focuses itself after the current event, if it is still in a window then.
    void focus();

    bool isCancelling() const { return recorder_.isCancelling(); }

private:
    void attachToWindow();
    void detachFromWindow();
    bool handleKeyPressed(guint keyCode, Gdk::ModifierType state);
    void handleMouseDown(Gtk::Window& window, double x, double y);

    std::shared_ptr<ApplicationEventMonitor> monitor_;
    HotKeyRecorder recorder_;
    // On the window, capture phase: ahead of the window's mnemonics and shortcuts.
    Glib::RefPtr<Gtk::EventControllerKey> keys_;
    std::set<guint> keysDown_;  // GTK marks no repeats: a press of a key still down is one
    std::optional<ApplicationEventMonitor::MonitorID> mouseMonitor_;
    Gtk::Window* window_ = nullptr;
    sigc::connection windowActive_;
    sigc::connection pendingFocus_;  // ends with the view
    // GTK unmaps the widget and moves the focus off it while its base class is
    // destroyed, after this class's members are gone: those signals must not arrive.
    std::vector<ScopedConnection> connections_;
};

}  // namespace tavrin
