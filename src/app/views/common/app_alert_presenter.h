#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <gtkmm/messagedialog.h>

#include "app/models/app_alert.h"
#include "app/viewmodels/observed.h"

namespace tavrin {

// Shows a model's alert while it is set: a modal dialog with its title and
// message as plain text and one "OK", over the window `parent` names at that
// moment (a sheet that is up, else the main window), so the sheet below keeps
// its fields. "OK" calls `dismiss`; a newer alert replaces the texts; an alert
// cleared elsewhere closes the dialog.
class AppAlertPresenter {
public:
    AppAlertPresenter(const Observed<std::optional<AppAlert>>& alert, std::function<void()> dismiss,
                      std::function<Gtk::Window*()> parent);
    ~AppAlertPresenter();
    AppAlertPresenter(const AppAlertPresenter&) = delete;
    AppAlertPresenter& operator=(const AppAlertPresenter&) = delete;

    // The dialog while it shows.
    Gtk::MessageDialog* dialog() { return dialog_ && dialog_->get_visible() ? dialog_.get() : nullptr; }

private:
    void update();

    const Observed<std::optional<AppAlert>>& alert_;
    std::function<void()> dismiss_;
    std::function<Gtk::Window*()> parent_;
    std::unique_ptr<Gtk::MessageDialog> dialog_;
    std::vector<std::unique_ptr<Gtk::MessageDialog>> retired_;
    sigc::connection changed_;
};

}  // namespace tavrin
