#pragma once

#include <string>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/togglebutton.h>

#include "app/viewmodels/command_palette_hot_key_manager.h"
#include "app/viewmodels/main_window_state.h"
#include "app/viewmodels/scoped_connection.h"
#include "app/views/palette/command_palette_toolbar_button.h"
#include "app/views/window/mcp_setup_popover_view.h"

namespace tavrin {

// The main window's toolbar items, left to right: the sort button and the
// layout picker (each only where the destination has them), "MCP" with its
// set-up popover, "Add Command" and the palette's button.
class MainWindowToolbar : public Gtk::Box {
public:
    MainWindowToolbar(MainWindowState& state, CommandPaletteHotKeyManager& paletteHotKeys);

    Gtk::Button& sortButton() { return sort_; }
    Gtk::Box& layoutPicker() { return picker_; }
    Gtk::ToggleButton& listSegment() { return list_; }
    Gtk::ToggleButton& gridSegment() { return grid_; }
    Gtk::MenuButton& mcpButton() { return mcp_; }
    MCPSetupPopoverView& mcpPopover() { return *popover_; }
    Gtk::Button& addCommandButton() { return add_; }
    CommandPaletteToolbarButton& paletteButton() { return palette_; }

    // The palette's shortcut as the button shows it: "Super+K".
    static std::string shortcutDisplay(const HotKeyShortcut& shortcut);

private:
    void refresh();

    MainWindowState& state_;
    CommandPaletteHotKeyManager& paletteHotKeys_;
    Gtk::Button sort_;
    Gtk::Image sortImage_;
    Gtk::Box picker_{Gtk::Orientation::HORIZONTAL};
    Gtk::ToggleButton list_;
    Gtk::ToggleButton grid_;
    Gtk::MenuButton mcp_;
    Gtk::Box mcpContent_{Gtk::Orientation::HORIZONTAL, 6};
    MCPSetupPopoverView* popover_;
    Gtk::Button add_;
    Gtk::Box addContent_{Gtk::Orientation::HORIZONTAL, 6};
    CommandPaletteToolbarButton palette_;
    bool refreshing_ = false;
    std::vector<ScopedConnection> connections_;
};

}  // namespace tavrin
