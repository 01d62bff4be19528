/*
 * Builds the placeholder editor window: three labelled entries filled from the command being
 * edited, or blank with the home folder for a new one, then Cancel and Save buttons. Save hands
 * the typed text to the caller's callback, and that callback's answer decides whether the window
 * closes.
 */
#include "app/views/placeholders/command_editor_view.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <glibmm/miscutils.h>

namespace tavrin {

CommandEditorView::CommandEditorView(const std::optional<SavedCommand>& command, SaveCommand saveCommand)
    : saveCommand_(std::move(saveCommand)) {
    set_title(command ? "Edit Command" : "New Command");
    set_modal(true);
    set_default_size(480, -1);
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    box->set_margin(16);
    // Captures box by reference and appends a left-aligned label followed by its entry, so the
    // fields appear in the order of the calls below; the entries are members, not managed widgets.
    auto field = [&](const char* title, Gtk::Entry& entry, const std::string& text) {
        auto* label = Gtk::make_managed<Gtk::Label>(title);
        label->set_xalign(0);
        box->append(*label);
        entry.set_text(text);
        box->append(entry);
    };
    // A command without an alias shows an empty name field.
    field("Name", alias_, command ? command->alias.value_or("") : "");
    // A new command starts in the user's home directory.
    field("Working Directory", folder_, command ? command->workingDirectory : Glib::get_home_dir());
    field("Command", command_, command ? command->command : "");

    auto* buttons = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    buttons->set_halign(Gtk::Align::END);
    auto* cancel = Gtk::make_managed<Gtk::Button>("Cancel");
    cancel->signal_clicked().connect([this] { close(); });
    auto* saveButton = Gtk::make_managed<Gtk::Button>("Save");
    saveButton->add_css_class("suggested-action");
    saveButton->signal_clicked().connect([this] { save(); });
    buttons->append(*cancel);
    buttons->append(*saveButton);
    box->append(*buttons);
    set_child(*box);
}

void CommandEditorView::save() {
    // Passes folder, command line and alias in SaveCommand's order; on false the window stays open
    // with the text as typed so it can be corrected.
    if (saveCommand_(folder_.get_text(), command_.get_text(), alias_.get_text())) close();
}

}  // namespace tavrin
