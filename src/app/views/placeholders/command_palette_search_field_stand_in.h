#pragma once

// Placeholder: the palette's search field until the real one is built; the
// card takes any widget of this shape. Delete this file with it.

#include <string>

#include <gtkmm/text.h>

#include "app/viewmodels/command_palette_view_state.h"

namespace tavrin {

// Placeholder. A one-line text field bound to the palette's query, with the
// palette's key table (arrows, Return, Ctrl+Return, Escape) and its focus
// requests.
class CommandPaletteSearchFieldStandIn : public Gtk::Text {
public:
    explicit CommandPaletteSearchFieldStandIn(std::shared_ptr<CommandPaletteViewState> state);

    void setPlaceholder(const std::string& placeholder) { set_placeholder_text(placeholder); }
    // The query as the state holds it now.
    void showQuery();

private:
    std::shared_ptr<CommandPaletteViewState> state_;
    bool writing_ = false;
};

}  // namespace tavrin
