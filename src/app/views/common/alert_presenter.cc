/*
 * Builds a heap-allocated warning dialog for one alert, with no Glib markup. The dialog deletes
 * itself when it answers.
 */
#include "app/views/common/alert_presenter.h"

#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

namespace tavrin {

void presentAlert(Gtk::Widget& owner, const AppAlert& alert, std::function<void()> dismissed) {
    auto* dialog = new Gtk::MessageDialog(alert.title, false, Gtk::MessageType::WARNING, Gtk::ButtonsType::OK, true);
    dialog->set_secondary_text(alert.message, false);
    // When the owner's root is not a window, the dialog has no transient parent.
    if (auto* window = dynamic_cast<Gtk::Window*>(owner.get_root())) dialog->set_transient_for(*window);
    // The order is hide, then the callback, then delete.
    dialog->signal_response().connect([dialog, dismissed = std::move(dismissed)](int) {
        dialog->hide();
        dismissed();
        delete dialog;
    });
    dialog->show();
}

}  // namespace tavrin
