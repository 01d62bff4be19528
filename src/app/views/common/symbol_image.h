#pragma once

#include <string_view>

#include <gtkmm/image.h>

namespace tavrin {

// A managed image of the icon that the symbol table names for `symbol`.
Gtk::Image* makeSymbolImage(std::string_view symbol);

}  // namespace tavrin
