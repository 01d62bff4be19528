#include "app/views/common/favicon_texture.h"

#include <gdkmm/pixbuf.h>

namespace tavrin {

Glib::RefPtr<Gdk::Texture> faviconTexture(const std::optional<FaviconImage>& image) {
    if (!image || !image->pixbuf()) return {};
    return Gdk::Texture::create_for_pixbuf(Glib::wrap(image->pixbuf(), true));
}

}  // namespace tavrin
