#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <gtkmm/messagedialog.h>

#include "app/viewmodels/deletion_confirmation.h"

namespace tavrin {

// A confirmation guarding a deletion: its title (plain text, a name inserted
// verbatim), its message, "Cancel" and one destructive button, which calls
// `confirm`. Any answer hides the dialog and then calls `closed`.
class DeletionConfirmationDialog : public Gtk::MessageDialog {
public:
    DeletionConfirmationDialog(Gtk::Window* parent, const DeletionConfirmation& texts, std::function<void()> confirm,
                               std::function<void()> closed = {});

    // The command deletion question, the one form the main window, the
    // dashboard's table and grid ask it in.
    static std::unique_ptr<DeletionConfirmationDialog> forCommand(Gtk::Window* parent,
                                                                  const std::optional<SavedCommand>& command,
                                                                  std::function<void()> confirm,
                                                                  std::function<void()> closed = {});

    Gtk::Button& cancelButton() { return *cancel_; }
    Gtk::Button& destructiveButton() { return *destructive_; }

private:
    void answered(int response);

    std::function<void()> confirm_;
    std::function<void()> closed_;
    Gtk::Button* cancel_ = nullptr;
    Gtk::Button* destructive_ = nullptr;
    bool answered_ = false;
};

}  // namespace tavrin
