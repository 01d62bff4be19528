#pragma once

#include <gdkmm/texture.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/picture.h>

#include "core/saved_command.h"

namespace tavrin {

// A command's one-line identity: a 16 x 16 icon (its favicon, cropped to fill
// and rounded, or the terminal symbol on a faint accent square) and its title
// in semibold, cut at the end; the working directory as tooltip.
class CommandTitleView : public Gtk::Box {
public:
    explicit CommandTitleView(const SavedCommand& command, Glib::RefPtr<Gdk::Texture> favicon = {});

    void setCommand(const SavedCommand& command);
    // An empty pointer shows the terminal symbol.
    void setFavicon(Glib::RefPtr<Gdk::Texture> favicon);

    Gtk::Label& title() { return title_; }
    bool showsFavicon() const { return picture_.get_visible(); }

private:
    Gtk::Box icon_;
    Gtk::Picture picture_;
    Gtk::Box symbol_;
    Gtk::Label title_;
};

}  // namespace tavrin
