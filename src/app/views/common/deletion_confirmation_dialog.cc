/*
 * Builds a modal warning dialog from a DeletionConfirmation's texts and sends every response
 * through answered. answered hides the dialog, runs confirm only for ACCEPT and then runs closed.
 * forCommand is a factory that takes its texts from DeletionConfirmation::command. The answered_
 * flag turns any later response into a no-op.
 */
#include "app/views/common/deletion_confirmation_dialog.h"

namespace tavrin {

DeletionConfirmationDialog::DeletionConfirmationDialog(Gtk::Window* parent, const DeletionConfirmation& texts,
                                                       std::function<void()> confirm, std::function<void()> closed)
    : Gtk::MessageDialog(texts.title, false, Gtk::MessageType::WARNING, Gtk::ButtonsType::NONE, true),
      confirm_(std::move(confirm)),
      closed_(std::move(closed)) {
    // With no parent the dialog is tied to no window.
    if (parent) set_transient_for(*parent);
    set_hide_on_close(true);
    set_secondary_text(texts.message, false);
    cancel_ = add_button("Cancel", Gtk::ResponseType::CANCEL);
    destructive_ = add_button(texts.destructiveTitle, Gtk::ResponseType::ACCEPT);
    destructive_->add_css_class("destructive-action");
    // Cancel is the default response, so Enter without moving focus does not delete.
    set_default_response(Gtk::ResponseType::CANCEL);
    // Every response, including closing the window, reaches answered.
    signal_response().connect([this](int response) { answered(response); });
}

std::unique_ptr<DeletionConfirmationDialog> DeletionConfirmationDialog::forCommand(
    Gtk::Window* parent, const std::optional<SavedCommand>& command, std::function<void()> confirm,
    std::function<void()> closed) {
    return std::make_unique<DeletionConfirmationDialog>(parent, DeletionConfirmation::command(command),
                                                        std::move(confirm), std::move(closed));
}

void DeletionConfirmationDialog::answered(int response) {
    // Escape, the close button and Cancel all only close it; it answers once.
    if (answered_) return;
    answered_ = true;
    hide();
    // Both callbacks run after hide; closed runs for every answer, after confirm on ACCEPT.
    if (response == Gtk::ResponseType::ACCEPT && confirm_) confirm_();
    if (closed_) closed_();
}

}  // namespace tavrin
