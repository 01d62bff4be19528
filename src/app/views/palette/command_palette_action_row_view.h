#pragma once

#include <functional>

#include "app/viewmodels/command_palette_action.h"
#include "app/views/palette/command_palette_selectable_row.h"

namespace tavrin {

// One action of a command: its tile (red for Delete, at every level), title
// over subtitle, and a chevron for Open In only. While a deletion is being
// confirmed the title and the selected fill are red.
class CommandPaletteActionRowView : public CommandPaletteSelectableRow {
public:
    CommandPaletteActionRowView(CommandPaletteAction action, bool isDeletionConfirmation,
                                std::function<void()> activate);

    CommandPaletteAction action() const { return action_; }
    Gtk::Label& title() { return *title_; }
    Gtk::Widget& tile() { return *tile_; }
    Gtk::Widget* chevron() { return chevron_; }

private:
    CommandPaletteAction action_;
    Gtk::Label* title_ = nullptr;
    Gtk::Widget* tile_ = nullptr;
    Gtk::Widget* chevron_ = nullptr;
};

}  // namespace tavrin
