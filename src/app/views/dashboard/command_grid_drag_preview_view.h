#pragma once

#include <gdkmm/texture.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include "app/views/common/command_title_view.h"
#include "core/saved_command.h"

namespace tavrin {

// What follows the pointer while a card is dragged: a 240-wide translucent
// card with the title, the folder and the command line.
class CommandGridDragPreviewView : public Gtk::Box {
public:
    static constexpr int kWidth = 240;

    CommandGridDragPreviewView(const SavedCommand& command, Glib::RefPtr<Gdk::Texture> favicon);

    CommandTitleView& titleView() { return title_; }
    Gtk::Label& folderLabel() { return folder_; }
    Gtk::Label& commandLabel() { return commandLine_; }

private:
    CommandTitleView title_;
    Gtk::Label folder_;
    Gtk::Label commandLine_;
};

}  // namespace tavrin
