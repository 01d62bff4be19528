#include "app/views/common/item_menu.h"

#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/separator.h>

#include "app/views/common/symbol_image.h"

namespace tavrin {

ItemMenu::ItemMenu() : list_(Gtk::Orientation::VERTICAL) {
    add_css_class("item-menu");
    add_css_class("menu");
    set_has_arrow(false);
    set_position(Gtk::PositionType::BOTTOM);
    set_halign(Gtk::Align::START);
    set_child(list_);
}

void ItemMenu::setItems(std::vector<MenuItemDescriptor> items) {
    while (auto* child = list_.get_first_child()) list_.remove(*child);
    buttons_.clear();
    items_ = std::move(items);
    for (std::size_t index = 0; index < items_.size(); ++index) {
        const auto& item = items_[index];
        if (item.separator) {
            list_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::HORIZONTAL));
            buttons_.push_back(nullptr);
            continue;
        }
        auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
        if (!item.symbol.empty()) row->append(*makeSymbolImage(item.symbol));
        auto* title = Gtk::make_managed<Gtk::Label>();
        title->set_text(item.title);
        title->set_xalign(0);
        row->append(*title);
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->set_has_frame(false);
        button->set_child(*row);
        if (item.destructive) button->add_css_class("destructive");
        button->set_sensitive(item.enabled);
        button->signal_clicked().connect([this, index] {
            // The action may rebuild or drop this menu; keep what it needs first.
            auto action = items_[index].action;
            popdown();
            if (action) action();
        });
        list_.append(*button);
        buttons_.push_back(button);
    }
}

void ItemMenu::popupAt(double x, double y) {
    if (items_.empty()) return;
    set_pointing_to(Gdk::Rectangle(static_cast<int>(x), static_cast<int>(y), 1, 1));
    popup();
}

}  // namespace tavrin
