#pragma once

#include <vector>

#include <gtkmm/box.h>

#include "app/viewmodels/command_palette_shortcut_hint.h"

namespace tavrin {

class CommandPaletteShortcutHintView;

// The strip along the bottom of the palette card: a divider, then the
// leading hints at the left and the trailing ones at the right, at least
// 8 px apart. Draws no background of its own.
class CommandPaletteFooterView : public Gtk::Box {
public:
    CommandPaletteFooterView(std::vector<CommandPaletteShortcutHint> leadingHints = {},
                             std::vector<CommandPaletteShortcutHint> trailingHints = {});

    // Rebuilds only when the hints differ.
    void setHints(std::vector<CommandPaletteShortcutHint> leadingHints,
                  std::vector<CommandPaletteShortcutHint> trailingHints);

    std::vector<CommandPaletteShortcutHintView*> leadingViews() const;
    std::vector<CommandPaletteShortcutHintView*> trailingViews() const;

private:
    std::vector<CommandPaletteShortcutHint> leading_;
    std::vector<CommandPaletteShortcutHint> trailing_;
    Gtk::Box row_;
    Gtk::Box leadingBox_;
    Gtk::Box spacer_;
    Gtk::Box trailingBox_;
};

}  // namespace tavrin
