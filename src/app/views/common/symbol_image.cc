/*
 * Creates a managed image showing the theme icon that the symbol table gives for a symbol name.
 */
#include "app/views/common/symbol_image.h"

#include "app/views/common/symbol_icons.h"

namespace tavrin {

Gtk::Image* makeSymbolImage(std::string_view symbol) {
    auto* image = Gtk::make_managed<Gtk::Image>();
    image->set_from_icon_name(iconNameForSymbol(symbol));
    return image;
}

}  // namespace tavrin
