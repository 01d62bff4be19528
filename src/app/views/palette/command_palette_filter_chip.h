#pragma once

#include <functional>
#include <string>

#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

namespace tavrin {

// One chip of the palette's filter strip: a capsule with its title, and a
// check mark on the accent fill while selected; a press selects it.
// (Stands in for the shared filter chip of the dashboard until that lands.)
class CommandPaletteFilterChip : public Gtk::Button {
public:
    CommandPaletteFilterChip(const std::string& title, std::function<void()> press);

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    std::string title() const { return label_.get_text(); }

private:
    Gtk::Image* check_ = nullptr;
    Gtk::Label label_;
    bool selected_ = true;
};

}  // namespace tavrin
