#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tavrin {

// One item of a menu, described without widgets so that which items a menu
// offers can be tested headless. The title is plain text (no mnemonics).
// Items a menu does not show are left out of its list; a separator carries
// nothing but its flag. An item with a submenu opens it instead of acting.
struct MenuItemDescriptor {
    std::string title;
    std::string symbol;  // a symbol name of the icon table; empty for none
    bool destructive = false;
    std::function<void()> action;
    bool enabled = true;
    bool separator = false;
    std::vector<MenuItemDescriptor> submenu = {};

    static MenuItemDescriptor makeSeparator() {
        MenuItemDescriptor item;
        item.separator = true;
        return item;
    }
};

}  // namespace tavrin
