#pragma once

#include <functional>

#include <gtkmm/box.h>

#include "app/models/open_in_application.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_palette_item.h"

namespace tavrin {

class CommandPaletteSelectableRow;

// What a click on each kind of row does.
struct CommandPaletteRowActions {
    std::function<void(const SavedCommand&)> openCommand;
    std::function<void(CommandListFilter)> openTab;
    std::function<void(CommandPaletteAction, const SavedCommand&)> activateAction;
    std::function<void(const OpenInApplication&, const SavedCommand&)> openApplication;
};

// One palette item as a row: the command, tab, action or application row
// with the matching activation around the item's payload, or the separator
// (a thin line padded 4 x 8 that takes no clicks and is not announced).
class CommandPaletteItemRowView : public Gtk::Box {
public:
    CommandPaletteItemRowView(const CommandPaletteItem& item, CommandListModel& model, bool isDeletionConfirmation,
                              const CommandPaletteRowActions& actions);

    // Takes a new payload for the same id in place when the kind of row
    // allows it (an edited command); false when the row must be made anew.
    bool update(const CommandPaletteItem& item, bool isDeletionConfirmation);
    void setSelected(bool selected);
    // Redraws what the row reads from the model.
    void refresh();

    const CommandPaletteItem& item() const { return item_; }
    bool isDeletionConfirmation() const { return deletion_; }
    // None for the separator.
    CommandPaletteSelectableRow* row() { return row_; }

private:
    CommandPaletteItem item_;
    bool deletion_;
    CommandPaletteSelectableRow* row_ = nullptr;
};

}  // namespace tavrin
