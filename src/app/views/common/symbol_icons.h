#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// The one table from the symbol names the views are described with
// ("network", "doc.on.doc") to icon names of the freedesktop/Adwaita theme, or
// to our own symbolic icons in share/tavrin/icons where the theme has none.
// An unknown symbol gives "image-missing".
std::string iconNameForSymbol(std::string_view symbol);

// Every symbol name the table knows.
std::vector<std::string> iconSymbols();

}  // namespace tavrin
