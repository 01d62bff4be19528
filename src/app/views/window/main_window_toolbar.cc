/*
 * Builds the toolbar row and binds it both ways to `MainWindowState`. Clicks call the state's
 * setters, and changes to the filter, the settings or the palette shortcut re-run `refresh` or
 * relabel the palette button. The MCP popover's visibility and `isShowingMCPSetup` mirror each
 * other, so either side can open or close it.
 */
#include "app/views/window/main_window_toolbar.h"

#include <tuple>

#include "app/viewmodels/sort_button_presentation.h"
#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_icons.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {

std::string MainWindowToolbar::shortcutDisplay(const HotKeyShortcut& shortcut) {
    std::string text;
    // Components are joined with "+", with none before the first. For example, {"Ctrl", "Shift",
    // "P"} gives "Ctrl+Shift+P", and no components give an empty string.
    for (const auto& component : shortcut.displayComponents()) text += (text.empty() ? "" : "+") + component;
    return text;
}

MainWindowToolbar::MainWindowToolbar(MainWindowState& state, CommandPaletteHotKeyManager& paletteHotKeys)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 6),
      state_(state),
      paletteHotKeys_(paletteHotKeys),
      popover_(Gtk::make_managed<MCPSetupPopoverView>()),
      palette_(shortcutDisplay(paletteHotKeys.shortcut()), [&paletteHotKeys] { paletteHotKeys.present(); }) {
    add_css_class("main-window-toolbar");

    sort_.set_child(sortImage_);
    sort_.add_css_class("sort-button");
    setAccessibleText(sort_, Gtk::Accessible::Property::LABEL, SortButtonPresentation::kAccessibilityLabel);
    setAccessibleText(sort_, Gtk::Accessible::Property::DESCRIPTION, SortButtonPresentation::kAccessibilityHint);
    sort_.signal_clicked().connect([this] { state_.cycleSortOrder(); });
    append(sort_);

    picker_.add_css_class("linked");
    picker_.add_css_class("layout-picker");
    picker_.set_size_request(72, -1);
    picker_.set_tooltip_text("Switch between list and grid");
    setAccessibleText(picker_, Gtk::Accessible::Property::LABEL, "Command Layout");
    for (auto [segment, mode, title, symbol] :
         {std::tuple{&list_, CommandDisplayMode::list, "List", "list.bullet"},
          std::tuple{&grid_, CommandDisplayMode::grid, "Grid", "square.grid.2x2"}}) {
        segment->set_icon_name(iconNameForSymbol(symbol));
        segment->set_hexpand(true);
        setAccessibleText(*segment, Gtk::Accessible::Property::LABEL, title);
        // Grouped toggles also fire when they turn off, and `refresh` sets them itself. This guard
        // keeps both cases from writing a mode back, so only a user's pick reaches the state.
        segment->signal_toggled().connect([this, segment, mode] {
            if (refreshing_ || !segment->get_active()) return;
            state_.setCommandDisplayMode(mode);
        });
        picker_.append(*segment);
    }
    // Grouping makes the two segments exclusive: activating one deactivates the other.
    grid_.set_group(list_);
    append(picker_);

    mcpContent_.append(*makeSymbolImage("point.3.connected.trianglepath.dotted"));
    mcpContent_.append(*Gtk::make_managed<Gtk::Label>("MCP"));
    mcp_.set_child(mcpContent_);
    mcp_.set_popover(*popover_);
    popover_->set_position(Gtk::PositionType::BOTTOM);
    // The popover reports its opening and closing to the state. The connection further down turns
    // state changes into popup or popdown.
    popover_->signal_show().connect([this] { state_.isShowingMCPSetup.set(true); });
    popover_->signal_closed().connect([this] { state_.isShowingMCPSetup.set(false); });
    append(mcp_);

    addContent_.append(*makeSymbolImage("plus"));
    addContent_.append(*Gtk::make_managed<Gtk::Label>("Add Command"));
    add_.set_child(addContent_);
    add_.add_css_class("suggested-action");
    add_.add_css_class("add-command-button");
    add_.set_valign(Gtk::Align::CENTER);
    add_.signal_clicked().connect([this] { state_.sheets().isAddingCommand.set(true); });
    append(add_);

    palette_.set_valign(Gtk::Align::CENTER);
    append(palette_);

    connections_.emplace_back(state_.filter().signalChanged().connect([this] { refresh(); }));
    // The changed key is ignored: every setting change refreshes.
    connections_.emplace_back(state_.settings().signalChanged().connect([this](const std::string&) { refresh(); }));
    connections_.emplace_back(state_.isShowingMCPSetup.signalChanged().connect([this] {
        if (state_.isShowingMCPSetup.get()) mcp_.popup();
        else mcp_.popdown();
    }));
    connections_.emplace_back(paletteHotKeys_.signalShortcutChanged().connect(
        [this] { palette_.setShortcutDisplay(shortcutDisplay(paletteHotKeys_.shortcut())); }));
    // The first refresh makes the controls match the state before any change arrives.
    refresh();
}

void MainWindowToolbar::refresh() {
    const auto sort = SortButtonPresentation::of(state_.sortOrder());
    sortImage_.set_from_icon_name(iconNameForSymbol(sort.symbol));
    sort_.set_tooltip_text(sort.help);
    setAccessibleText(sort_, Gtk::Accessible::Property::VALUE_TEXT, sort.title);
    // Destinations without a sort control hide the button, but its icon and texts are still kept
    // current.
    sort_.set_visible(state_.showsCommandSortControl());

    // `refreshing_` brackets the toggles' updates so their handlers don't echo the mode back into
    // the state.
    refreshing_ = true;
    const auto mode = state_.commandDisplayMode();
    list_.set_active(mode == CommandDisplayMode::list);
    grid_.set_active(mode == CommandDisplayMode::grid);
    refreshing_ = false;
    picker_.set_visible(state_.showsLayoutPicker());
}

}  // namespace tavrin
