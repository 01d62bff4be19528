#pragma once

// Placeholder: the add/edit sheet until the real editor is built; delete this
// file with it.

#include <functional>
#include <optional>
#include <string>

#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include "core/saved_command.h"

namespace tavrin {

// Placeholder. A modal window with the alias, folder and command line; Save
// closes it only when `saveCommand` returns true.
class CommandEditorView : public Gtk::Window {
public:
    // Working directory, command line, alias, as typed.
    using SaveCommand = std::function<bool(const std::string&, const std::string&, const std::string&)>;

    CommandEditorView(const std::optional<SavedCommand>& command, SaveCommand saveCommand);

    Gtk::Entry& aliasField() { return alias_; }
    Gtk::Entry& folderField() { return folder_; }
    Gtk::Entry& commandField() { return command_; }
    // What Save does.
    void save();

private:
    SaveCommand saveCommand_;
    Gtk::Entry alias_;
    Gtk::Entry folder_;
    Gtk::Entry command_;
};

}  // namespace tavrin
