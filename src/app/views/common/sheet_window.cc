/*
 * Turns a window into a modal sheet that hides instead of being destroyed, with Escape bound to
 * the `close` callback the host provides.
 */
#include "app/views/common/sheet_window.h"

#include <gtkmm/shortcut.h>
#include <gtkmm/shortcutaction.h>
#include <gtkmm/shortcutcontroller.h>
#include <gtkmm/shortcuttrigger.h>

namespace tavrin {

void configureSheetWindow(Gtk::Window& window, const std::string& title, std::function<void()> close) {
    window.set_title(title);
    window.set_modal(true);
    // Hiding rather than destroying keeps the window object, so the host can show it again and
    // react to signal_hide.
    window.set_hide_on_close(true);
    auto escape = Gtk::ShortcutController::create();
    // The controller is attached to the window itself with local scope, so it handles Escape in
    // the events that reach this window.
    escape->set_scope(Gtk::ShortcutScope::LOCAL);
    escape->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("Escape"),
                                               Gtk::CallbackAction::create([close](Gtk::Widget&, const Glib::VariantBase&) {
                                                   close();
                                                   // Returning true marks Escape as handled, so the key
                                                   // goes no further.
                                                   return true;
                                               })));
    window.add_controller(escape);
}

}  // namespace tavrin
