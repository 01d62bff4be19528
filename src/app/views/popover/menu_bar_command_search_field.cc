/*
 * Binds a text entry both ways to the list state's search text. Typing writes the entry's text
 * into the state. A change of the state's property calls `refresh`, which copies the text back
 * into the entry and shows the clear button only while the text is not empty. The `updating_` flag
 * stops the entry's own change signal from writing the state back during that copy.
 */
#include "app/views/popover/menu_bar_command_search_field.h"

#include "app/views/common/accessible_text.h"
#include "app/views/common/symbol_image.h"

namespace tavrin {

MenuBarCommandSearchField::MenuBarCommandSearchField(MenuBarCommandListState& state)
    : Gtk::Box(Gtk::Orientation::HORIZONTAL, 4), state_(state) {
    add_css_class("menu-bar-search-field");
    set_size_request(-1, 30);
    auto* magnifier = makeSymbolImage("magnifyingglass");
    magnifier->add_css_class("dim-label");
    append(*magnifier);
    entry_.set_has_frame(false);
    entry_.set_placeholder_text("Search commands");
    entry_.set_hexpand(true);
    entry_.set_valign(Gtk::Align::CENTER);
    entry_.signal_changed().connect([this] {
        // Skipped while `refresh` is setting the text, so the state is not written again from its
        // own change.
        if (!updating_) state_.setSearchText(entry_.get_text());
    });
    append(entry_);
    clear_.add_css_class("clear-search");
    clear_.set_has_frame(false);
    clear_.set_focus_on_click(false);
    clear_.set_valign(Gtk::Align::CENTER);
    clear_.set_child(*makeSymbolImage("xmark.circle.fill"));
    setAccessibleText(clear_, Gtk::Accessible::Property::LABEL, "Clear Search");
    // Clearing goes through the state; the entry follows when `refresh` runs on the property
    // change.
    clear_.signal_clicked().connect([this] { state_.setSearchText(""); });
    append(clear_);
    changed_ = state_.searchTextProperty().signalChanged().connect([this] { refresh(); });
    refresh();
}

void MenuBarCommandSearchField::refresh() {
    const auto& text = state_.searchText();
    // When the change came from typing, the entry already holds the text and is left untouched.
    if (entry_.get_text().raw() != text) {
        updating_ = true;
        entry_.set_text(text);
        updating_ = false;
    }
    clear_.set_visible(!text.empty());
}

}  // namespace tavrin
