#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gdkmm/texture.h>
#include <gtkmm/dragsource.h>
#include <gtkmm/droptarget.h>
#include <gtkmm/widget.h>

#include "core/saved_command.h"

namespace tavrin {

// Drag reordering on one popover row, while enabled: the row drags out its
// command's upper-case id as plain text under a 388-wide preview, and takes
// dropped text, highlighted while a drag hovers (":drop(active)"), handing it
// and its own command to `moveCommands`. Disabled, the row has no drag
// source, no drop target and no reordering hint. The modifier does not check
// the text: the move ignores what names no saved command.
class MenuBarCommandReorderModifier {
public:
    static constexpr const char* kAccessibleHint = "Drag the row to reorder it.";
    static constexpr int kPreviewWidth = 388;

    // The dropped texts and the row's command; the answer is not used.
    using MoveCommands = std::function<bool(const std::vector<std::string>& idStrings, const SavedCommand& target)>;

    MenuBarCommandReorderModifier(Gtk::Widget& row, MoveCommands moveCommands);
    ~MenuBarCommandReorderModifier();
    MenuBarCommandReorderModifier(const MenuBarCommandReorderModifier&) = delete;
    MenuBarCommandReorderModifier& operator=(const MenuBarCommandReorderModifier&) = delete;

    // Attaches or removes the controllers; the command and favicon feed the
    // drag and the preview.
    void update(bool enabled, const SavedCommand& command, Glib::RefPtr<Gdk::Texture> favicon);
    bool isEnabled() const { return enabled_; }

    // What a drop of `value` does: true when it held text (handed on).
    bool receiveDrop(const Glib::ValueBase& value);

private:
    Gtk::Widget* makePreview() const;

    Gtk::Widget& row_;
    MoveCommands moveCommands_;
    bool enabled_ = false;
    SavedCommand command_;
    Glib::RefPtr<Gdk::Texture> favicon_;
    Glib::RefPtr<Gtk::DragSource> dragSource_;
    Glib::RefPtr<Gtk::DropTarget> dropTarget_;
};

}  // namespace tavrin
