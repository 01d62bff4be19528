#pragma once

#include <memory>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>

#include "app/viewmodels/command_palette_view_state.h"
#include "app/viewmodels/scoped_connection.h"
#include "app/views/palette/command_palette_search_field.h"

namespace tavrin {

// A plain palette card over the palette state until the designed card
// replaces it: the search field over one text row per item, the selected row
// marked. Rows never take the focus; a click activates the row's item.
class CommandPaletteInterimCard : public Gtk::Box {
public:
    explicit CommandPaletteInterimCard(std::shared_ptr<CommandPaletteViewState> state);

    CommandPaletteSearchField& searchField() { return field_; }
    Gtk::ListBox& list() { return list_; }

private:
    void rebuildRows();
    void markSelection();

    std::shared_ptr<CommandPaletteViewState> state_;
    CommandPaletteSearchField field_;
    Gtk::ScrolledWindow scroller_;
    Gtk::ListBox list_;
    std::vector<CommandPaletteItem> rowItems_;
    std::vector<ScopedConnection> connections_;
};

}  // namespace tavrin
