#pragma once

#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/popover.h>

#include "app/viewmodels/menu_item_descriptor.h"

namespace tavrin {

// A popover menu built from item descriptors: one flat button per item, its
// icon and its title as plain text (an "_" is shown, never a mnemonic);
// destructive items in the theme's error colour, disabled ones insensitive,
// separators as lines. Choosing an item closes the menu, then runs its action.
class ItemMenu : public Gtk::Popover {
public:
    ItemMenu();

    void setItems(std::vector<MenuItemDescriptor> items);
    const std::vector<MenuItemDescriptor>& items() const { return items_; }
    // The button of each item, in order; nullptr for a separator. A disabled
    // item's button is insensitive.
    const std::vector<Gtk::Button*>& itemButtons() const { return buttons_; }

    // Opens the menu pointing at a point of its parent widget; does nothing
    // while there are no items.
    void popupAt(double x, double y);

private:
    std::vector<MenuItemDescriptor> items_;
    std::vector<Gtk::Button*> buttons_;
    Gtk::Box list_;
};

}  // namespace tavrin
