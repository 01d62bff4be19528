#pragma once

#include <optional>

#include <glibmm/refptr.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include "app/viewmodels/command_editor_state.h"

namespace tavrin {

// The sheet that adds a saved command or edits one: alias, working directory
// (typed or chosen) and the command line. It closes (hides) itself after a
// successful save, on Cancel and on Escape; hosts watch `signal_hide`. The
// host makes it transient for its window.
class CommandEditorView : public Gtk::Window {
public:
    using SaveCommand = CommandEditorState::SaveCommand;

    // Editing `command` when one is given, else adding.
    CommandEditorView(const std::optional<SavedCommand>& command, SaveCommand saveCommand);
    ~CommandEditorView() override;

    const CommandEditorState& state() const { return state_; }

    // What the confirm button does.
    void save();
    // Opens the folder panel ("Choose folder").
    void chooseDirectory();
    // The folder panel while it is open.
    Gtk::FileChooserNative* folderPanel() { return folderPanel_.get(); }

    // For the hosts' and tests' eyes.
    Gtk::Label& titleLabel() { return title_; }
    Gtk::Entry& aliasField() { return alias_; }
    Gtk::Entry& folderField() { return folder_; }
    Gtk::TextView& commandField() { return command_; }
    Gtk::Widget& commandFrame() { return commandFrame_; }
    Gtk::Label& commandPlaceholder() { return placeholder_; }
    Gtk::Button& chooseFolderButton() { return chooseFolder_; }
    Gtk::Button& cancelButton() { return cancel_; }
    Gtk::Button& confirmButton() { return confirm_; }

private:
    void buildLayout();
    Gtk::Label& rowLabel(const char* text);
    void textsChanged();
    void folderPanelAnswered(int response);

    CommandEditorState state_;
    Glib::RefPtr<Gtk::FileChooserNative> folderPanel_;

    Gtk::Box content_{Gtk::Orientation::VERTICAL, 16};
    Gtk::Label title_;
    Gtk::Grid rows_;
    Gtk::Entry alias_;
    Gtk::Box folderRow_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Entry folder_;
    Gtk::Button chooseFolder_;
    Gtk::Overlay commandLayers_;
    Gtk::Box commandFrame_{Gtk::Orientation::VERTICAL};
    Gtk::ScrolledWindow commandScroller_;
    Gtk::TextView command_;
    Gtk::Label placeholder_{"pnpm dev"};
    Gtk::Box spacer_;
    Gtk::Box buttons_{Gtk::Orientation::HORIZONTAL, 8};
    Gtk::Button cancel_{"Cancel"};
    Gtk::Button confirm_;
};

}  // namespace tavrin
