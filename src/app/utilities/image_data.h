#pragma once

#include <string_view>

namespace tavrin {

// Image bytes as a server sent them (PNG, ICO, JPEG, GIF, SVG, ...), checked by
// gdk-pixbuf's loaders; needs no display and is safe on any thread.
class ImageData {
public:
    // True when the bytes decode to an image.
    static bool decodes(std::string_view bytes);
};

}  // namespace tavrin
