/*
 * Widget that catches keys during one recording: a capture-phase key controller added to the
 * enclosing window, a focus controller on itself, a watch on the window turning inactive and an
 * application-wide mouse-down monitor, all reporting to HotKeyRecorder. Mapping attaches these to
 * the current window; unmapping and destruction detach them. Key presses count only while this
 * view has the focus, and keysDown_ tracks held keys so a second press of a held key is marked as
 * a repeat.
 */
#include "app/views/settings/hot_key_recorder_view.h"

#include "platform/gdk_key_events.h"

namespace tavrin {

HotKeyRecorderView::HotKeyRecorderView(std::shared_ptr<ApplicationEventMonitor> monitor)
    : monitor_(std::move(monitor)) {
    set_name("hot-key-recorder");
    // Focusable so it can hold the keyboard focus, yet no pointer target, so clicks reach the card
    // beneath.
    set_focusable(true);
    set_can_target(false);

    keys_ = Gtk::EventControllerKey::create();
    keys_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    // Connected ahead of the default handler; returning false while unfocused lets the window
    // handle the key as usual, and true stops it.
    connections_.emplace_back(keys_->signal_key_pressed().connect(
        [this](guint, guint keyCode, Gdk::ModifierType state) { return has_focus() && handleKeyPressed(keyCode, state); },
        false));
    connections_.emplace_back(keys_->signal_key_released().connect(
        [this](guint, guint keyCode, Gdk::ModifierType) { keysDown_.erase(keyCode); }));

    auto focus = Gtk::EventControllerFocus::create();
    connections_.emplace_back(focus->signal_leave().connect([this] {
        // Focus loss counts only while attached to a window.
        if (window_) recorder_.handleFocusLost();
    }));
    add_controller(focus);

    connections_.emplace_back(signal_map().connect([this] { attachToWindow(); }));
    connections_.emplace_back(signal_unmap().connect([this] { detachFromWindow(); }));
}

HotKeyRecorderView::~HotKeyRecorderView() {
    pendingFocus_.disconnect();
    detachFromWindow();
    // The owner may end the recording from inside a key report: the key
    // controller is still emitting then, so it is let go a little later.
    Glib::signal_idle().connect_once([keys = keys_] {});
}

void HotKeyRecorderView::update(HotKeyRecorder::Callbacks callbacks) {
    recorder_.setCallbacks(std::move(callbacks));
    focus();
}

void HotKeyRecorderView::focus() {
    // Only one focus request is pending at a time; returning false runs it once, and the root
    // check skips it for a view taken out of its window.
    pendingFocus_.disconnect();
    pendingFocus_ = Glib::signal_idle().connect([this] {
        if (get_root()) grab_focus();
        return false;
    });
}

void HotKeyRecorderView::attachToWindow() {
    // Detaching first keeps a second map from adding the controller twice to the window.
    detachFromWindow();
    window_ = dynamic_cast<Gtk::Window*>(get_root());
    if (window_) {
        window_->add_controller(keys_);
        windowActive_ = window_->property_is_active().signal_changed().connect([this] {
            if (window_ && !window_->is_active()) recorder_.handleWindowDeactivated();
        });
    }
    // The mouse monitor is added once per attachment, application-wide, not per window.
    if (!mouseMonitor_) {
        mouseMonitor_ = monitor_->addMouseDownMonitor(
            [this](Gtk::Window& window, double x, double y) { handleMouseDown(window, x, y); });
    }
    focus();
}

void HotKeyRecorderView::detachFromWindow() {
    // exchange leaves the id empty, so a second detach does not remove the monitor again.
    if (auto monitor = std::exchange(mouseMonitor_, std::nullopt)) monitor_->removeMouseDownMonitor(*monitor);
    windowActive_.disconnect();
    if (window_) window_->remove_controller(keys_);
    window_ = nullptr;
}

bool HotKeyRecorderView::handleKeyPressed(guint keyCode, Gdk::ModifierType state) {
    // A modifier pressed on its way to a combination is no key of its own.
    if (auto current = keys_->get_current_event(); current && current->is_modifier()) return false;
    // The insert fails for a key already down: pressing A inserts it and is no repeat; an
    // automatic second press of A before its release finds it there and is a repeat.
    const bool repeat = !keysDown_.insert(keyCode).second;
    const HotKeyEvent event = hotKeyEventFromGdk(get_display(), keyCode, state, keys_->get_group(), repeat);
    // The report may end the recording and this view with it: nothing of it is used afterwards.
    recorder_.handleKeyDown(event);
    // Every counted press is consumed, so the window's mnemonics and shortcuts never see it.
    return true;
}

void HotKeyRecorderView::handleMouseDown(Gtk::Window& window, double x, double y) {
    // A press in another window, or one whose point cannot be translated, counts as outside.
    bool inside = false;
    if (window_ && &window == window_) {
        double localX = 0, localY = 0;
        if (window.translate_coordinates(*this, x, y, localX, localY)) {
            // Half-open bounds: a point at x equal to the width is already outside.
            inside = localX >= 0 && localY >= 0 && localX < get_width() && localY < get_height();
        }
    }
    recorder_.handleMouseDown(inside);
}

}  // namespace tavrin
