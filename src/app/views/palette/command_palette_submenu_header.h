#pragma once

#include <functional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

namespace tavrin {

// The header of a sub-level, 42 px high: a back button, the level's title
// over the command's title (its middle elided when it does not fit).
class CommandPaletteSubmenuHeader : public Gtk::Box {
public:
    explicit CommandPaletteSubmenuHeader(std::function<void()> back);

    void setTitles(const std::string& title, const std::string& commandTitle);
    std::string title() const { return title_.get_text(); }
    std::string commandTitle() const { return commandTitle_.get_text(); }
    Gtk::Button& backButton() { return back_; }

private:
    Gtk::Button back_;
    Gtk::Label title_;
    Gtk::Label commandTitle_;
};

}  // namespace tavrin
