#include "app/views/terminal/terminal_key_priority.h"

#include <cstring>

#include <gtkmm/root.h>

namespace tavrin {
namespace {

// The controller GTK's window keeps for the application's accelerators.
GtkEventController* applicationShortcuts(GtkWidget* window) {
    GListModel* controllers = gtk_widget_observe_controllers(window);
    GtkEventController* found = nullptr;
    for (guint i = 0, n = g_list_model_get_n_items(controllers); i < n && !found; ++i) {
        auto* controller = GTK_EVENT_CONTROLLER(g_list_model_get_item(controllers, i));
        const char* name = gtk_event_controller_get_name(controller);
        if (name && std::strcmp(name, "gtk-application-shortcuts") == 0) found = controller;
        g_object_unref(controller);
    }
    g_object_unref(controllers);
    return found;
}

// The window files its shortcut controllers by phase when they are added and
// does not follow a later change, so the controller is added again.
void setPhase(GtkWidget* window, GtkPropagationPhase phase) {
    auto* controller = applicationShortcuts(window);
    if (!controller || gtk_event_controller_get_propagation_phase(controller) == phase) return;
    g_object_ref(controller);
    gtk_widget_remove_controller(window, controller);
    gtk_event_controller_set_propagation_phase(controller, phase);
    gtk_widget_add_controller(window, controller);  // takes the reference
}

}  // namespace

TerminalKeyPriority::TerminalKeyPriority(Gtk::Widget& terminal) : terminal_(terminal) {
    focus_ = Gtk::EventControllerFocus::create();
    focus_->signal_enter().connect([this] { takeKeys(true); });
    focus_->signal_leave().connect([this] { takeKeys(false); });
    terminal_.add_controller(focus_);
}

TerminalKeyPriority::~TerminalKeyPriority() {
    // The terminal can outlive this object for a while.
    terminal_.remove_controller(focus_);
    takeKeys(false);
}

void TerminalKeyPriority::takeKeys(bool take) {
    if (window_) {
        setPhase(window_, GTK_PHASE_CAPTURE);
        g_object_remove_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
        window_ = nullptr;
    }
    if (!take) return;
    auto* root = terminal_.get_root();
    if (!root) return;
    window_ = GTK_WIDGET(root->gobj());
    g_object_add_weak_pointer(G_OBJECT(window_), reinterpret_cast<gpointer*>(&window_));
    setPhase(window_, GTK_PHASE_BUBBLE);
}

}  // namespace tavrin
