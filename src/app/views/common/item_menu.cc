/*
 * A popover whose stack holds two pages: the top-level item list and one submenu page rebuilt on
 * demand. setItems and showSubmenu both build rows through fill. fill pairs each descriptor with a
 * button, or nullptr for a separator, and wires its click to a callback supplied by a Chooser.
 * Clicking a submenu item switches to the submenu page, while a leaf item goes through choose,
 * which closes the popover before running the action. Closing the menu resets it to the top level.
 */
#include "app/views/common/item_menu.h"

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "app/views/common/symbol_image.h"

namespace tavrin {

ItemMenu::ItemMenu() : list_(Gtk::Orientation::VERTICAL), submenu_(Gtk::Orientation::VERTICAL) {
    add_css_class("item-menu");
    add_css_class("menu");
    set_has_arrow(false);
    set_position(Gtk::PositionType::BOTTOM);
    set_halign(Gtk::Align::START);
    // Each level takes its own size; the menu is laid out again on a switch.
    pages_.set_hhomogeneous(false);
    pages_.set_vhomogeneous(false);
    pages_.add(list_, "items");
    pages_.add(submenu_, "submenu");
    pages_.set_visible_child(list_);
    set_child(pages_);
    signal_closed().connect([this] { showTopLevel(); });
}

void ItemMenu::setItems(std::vector<MenuItemDescriptor> items) {
    // Leaves any submenu first, since its indices point into the items being replaced.
    showTopLevel();
    items_ = std::move(items);
    fill(list_, items_, buttons_, [this](std::size_t index) -> std::function<void()> {
        // Callbacks hold an index rather than a reference, so they read items_ at click time;
        // setItems rebuilds the buttons together with items_, which keeps the two in step.
        if (!items_[index].submenu.empty()) return [this, index] { showSubmenu(index); };
        return [this, index] { choose(items_[index].action); };
    });
}

void ItemMenu::fill(Gtk::Box& list, const std::vector<MenuItemDescriptor>& items, std::vector<Gtk::Button*>& buttons,
                    const Chooser& chooser) {
    while (auto* child = list.get_first_child()) list.remove(*child);
    buttons.clear();
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (items[index].separator) {
            list.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
            // The nullptr keeps buttons aligned with items, so entry i is always item i's button.
            buttons.push_back(nullptr);
            continue;
        }
        auto* button = makeButton(items[index], chooser(index));
        list.append(*button);
        buttons.push_back(button);
    }
}

Gtk::Button* ItemMenu::makeButton(const MenuItemDescriptor& item, std::function<void()> chosen) {
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    if (!item.symbol.empty()) row->append(*makeSymbolImage(item.symbol));
    auto* title = Gtk::make_managed<Gtk::Label>();
    title->set_text(item.title);
    title->set_xalign(0);
    row->append(*title);
    // Only submenu items expand their title, which pushes the arrow to the trailing edge.
    if (!item.submenu.empty()) {
        title->set_hexpand(true);
        auto* arrow = Gtk::make_managed<Gtk::Image>();
        arrow->set_from_icon_name("pan-end-symbolic");
        row->append(*arrow);
    }
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_has_frame(false);
    button->set_child(*row);
    if (item.destructive) button->add_css_class("destructive");
    button->set_sensitive(item.enabled);
    button->signal_clicked().connect(std::move(chosen));
    return button;
}

void ItemMenu::choose(std::function<void()> action) {
    // The action may rebuild or drop this menu: it is a copy, run last.
    popdown();
    if (action) action();
}

void ItemMenu::showSubmenu(std::size_t index) {
    while (auto* child = submenu_.get_first_child()) submenu_.remove(*child);
    auto* header = Gtk::make_managed<Gtk::Button>();
    header->set_has_frame(false);
    header->add_css_class("submenu-header");
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
    auto* back = Gtk::make_managed<Gtk::Image>();
    back->set_from_icon_name("pan-start-symbolic");
    row->append(*back);
    auto* title = Gtk::make_managed<Gtk::Label>();
    title->set_text(items_[index].title);
    title->set_hexpand(true);
    row->append(*title);
    header->set_child(*row);
    header->signal_clicked().connect([this] { showTopLevel(); });
    submenu_.append(*header);
    submenu_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
    submenuHeader_ = header;

    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    // Every submenu item goes through choose, whatever its own submenu field holds.
    fill(*list, items_[index].submenu, submenuButtons_, [this, index](std::size_t item) -> std::function<void()> {
        return [this, index, item] { choose(items_[index].submenu[item].action); };
    });
    submenu_.append(*list);
    pages_.set_visible_child("submenu");
    // present makes an open popover resize to the submenu page, which may differ in size.
    if (get_visible()) present();
    // Focus moves to the first item only when it is a button, not a separator.
    if (!submenuButtons_.empty() && submenuButtons_.front()) submenuButtons_.front()->grab_focus();
}

void ItemMenu::showTopLevel() {
    // Already at the top level: there is nothing to reset.
    if (!submenuHeader_) return;
    // The submenu's widgets stay until the next one replaces them: a chosen
    // item's button is still handling its click when the menu closes.
    submenuHeader_ = nullptr;
    submenuButtons_.clear();
    pages_.set_visible_child("items");
}

void ItemMenu::popupAt(double x, double y) {
    // A menu without items never opens.
    if (items_.empty()) return;
    // A 1×1 rectangle at the point makes the popover point at that spot.
    set_pointing_to(Gdk::Rectangle(static_cast<int>(x), static_cast<int>(y), 1, 1));
    popup();
}

}  // namespace tavrin
