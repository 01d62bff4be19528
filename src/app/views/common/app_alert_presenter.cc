/*
 * Mirrors an observed optional alert in a single modal message dialog. Each change runs update.
 * Update hides the dialog when the alert is cleared, rewrites its texts while it shows, or
 * otherwise builds a new one. A replaced dialog is parked in retired_ rather than destroyed at
 * once. "OK" hides the dialog and calls dismiss, which is expected to clear the alert.
 */
#include "app/views/common/app_alert_presenter.h"

namespace tavrin {

AppAlertPresenter::AppAlertPresenter(const Observed<std::optional<AppAlert>>& alert, std::function<void()> dismiss,
                                     std::function<Gtk::Window*()> parent)
    : alert_(alert), dismiss_(std::move(dismiss)), parent_(std::move(parent)) {
    changed_ = alert_.signalChanged().connect([this] { update(); });
    update();
}

AppAlertPresenter::~AppAlertPresenter() {
    // Disconnect first so no change can run update while the members are being destroyed.
    changed_.disconnect();
    if (dialog_) dialog_->hide();
}

void AppAlertPresenter::update() {
    const auto& alert = alert_.get();
    if (!alert) {
        if (dialog_) dialog_->hide();
        return;
    }
    // A visible dialog is reused in place, so a newer alert only swaps its texts.
    if (dialog_ && dialog_->get_visible()) {
        dialog_->set_message(alert->title, false);
        dialog_->set_secondary_text(alert->message, false);
        return;
    }
    // A dialog that answered may still be emitting: it goes with the next one.
    retired_.clear();
    // The previous dialog stays alive in retired_ until the next replacement clears it.
    if (dialog_) retired_.push_back(std::move(dialog_));
    dialog_ = std::make_unique<Gtk::MessageDialog>(alert->title, false, Gtk::MessageType::WARNING,
                                                   Gtk::ButtonsType::OK, true);
    if (auto* parent = parent_ ? parent_() : nullptr) dialog_->set_transient_for(*parent);
    // Closing from the window frame then hides the dialog instead of destroying it.
    dialog_->set_hide_on_close(true);
    dialog_->set_secondary_text(alert->message, false);
    auto* shown = dialog_.get();
    // The handler holds the pointer of its own dialog, so it hides that dialog even after dialog_
    // has moved on to a newer one.
    dialog_->signal_response().connect([this, shown](int) {
        shown->hide();
        if (dismiss_) dismiss_();
    });
    dialog_->present();
}

}  // namespace tavrin
