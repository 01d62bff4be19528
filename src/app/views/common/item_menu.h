#pragma once

#include <functional>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/popover.h>
#include <gtkmm/stack.h>

#include "app/viewmodels/menu_item_descriptor.h"

namespace tavrin {

// A popover menu built from item descriptors: one flat button per item, its
// icon and its title as plain text (an "_" is shown, never a mnemonic);
// destructive items in the theme's error colour, disabled ones insensitive,
// separators as lines. Choosing an item closes the menu, then runs its action.
// An item with a submenu turns the menu to its items, under a header that
// leads back; the menu opens at its top level again.
class ItemMenu : public Gtk::Popover {
public:
    ItemMenu();

    void setItems(std::vector<MenuItemDescriptor> items);
    const std::vector<MenuItemDescriptor>& items() const { return items_; }
    // The button of each item, in order; nullptr for a separator. A disabled
    // item's button is insensitive.
    const std::vector<Gtk::Button*>& itemButtons() const { return buttons_; }

    // The submenu shown now (none at the top level): its header, which leads
    // back, and its items' buttons as above.
    Gtk::Button* submenuHeader() const { return submenuHeader_; }
    const std::vector<Gtk::Button*>& submenuButtons() const { return submenuButtons_; }

    // Opens the menu pointing at a point of its parent widget; does nothing
    // while there are no items.
    void popupAt(double x, double y);

private:
    using Chooser = std::function<std::function<void()>(std::size_t index)>;

    Gtk::Button* makeButton(const MenuItemDescriptor& item, std::function<void()> chosen);
    void fill(Gtk::Box& list, const std::vector<MenuItemDescriptor>& items, std::vector<Gtk::Button*>& buttons,
              const Chooser& chooser);
    void showSubmenu(std::size_t index);
    void showTopLevel();
    void choose(std::function<void()> action);

    std::vector<MenuItemDescriptor> items_;
    std::vector<Gtk::Button*> buttons_;
    std::vector<Gtk::Button*> submenuButtons_;
    Gtk::Button* submenuHeader_ = nullptr;
    Gtk::Stack pages_;
    Gtk::Box list_;
    Gtk::Box submenu_;
};

}  // namespace tavrin
