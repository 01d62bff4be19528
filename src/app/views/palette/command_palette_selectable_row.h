#pragma once

#include <functional>
#include <string>

#include <gtkmm/box.h>
#include <gtkmm/label.h>

namespace tavrin {

// What the palette's four selectable rows share: content 8 px apart, padded
// 8 x 6 on a 6 px rounded fill (selected, else hovered, else none; red while
// a selected row confirms a deletion), the whole padded rectangle taking a
// single click, and one accessible element with a selected state. Hover
// changes only the fill, never the palette's selection.
class CommandPaletteSelectableRow : public Gtk::Box {
public:
    explicit CommandPaletteSelectableRow(std::function<void()> activate);

    void setSelected(bool selected);
    void setActivate(std::function<void()> activate) { activate_ = std::move(activate); }
    bool isSelected() const { return selected_; }
    bool isHovered() const { return hovered_; }

protected:
    // A selected row confirming a deletion is red.
    void setDeletionConfirmation(bool confirming);
    // A leading-aligned column (2 px spacing) taking the width the others leave.
    static Gtk::Box* makeTextColumn();
    // A one-line label cut at the end, of the given text style classes.
    static Gtk::Label* makeLine(const std::string& text, std::initializer_list<const char*> classes);
    // A symbol on a 24 x 24 tile of 5 px radius in the tile's colour ("accent" or "red").
    static Gtk::Widget* makeIconTile(const std::string& symbol, const char* colour);

private:
    void refreshFill();

    std::function<void()> activate_;
    bool selected_ = false;
    bool hovered_ = false;
    bool confirming_ = false;
    std::string fillClass_;
    int pressCount_ = 0;
};

}  // namespace tavrin
