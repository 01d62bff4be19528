#pragma once

#include <functional>

#include "app/models/command_list_filter.h"
#include "app/views/palette/command_palette_selectable_row.h"

namespace tavrin {

// A main-window section as a palette result: its tile, its title over
// "Switch tab", and an arrow; announced as "Go to " and the title.
class CommandPaletteTabRowView : public CommandPaletteSelectableRow {
public:
    CommandPaletteTabRowView(CommandListFilter tab, std::function<void()> openTab);

    CommandListFilter tab() const { return tab_; }

private:
    CommandListFilter tab_;
};

}  // namespace tavrin
