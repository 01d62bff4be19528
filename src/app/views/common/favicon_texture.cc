/*
 * Turns favicon images into GDK textures and looks up a command's favicon in the model's current
 * map.
 */
#include "app/views/common/favicon_texture.h"

#include <gdkmm/pixbuf.h>

namespace tavrin {

Glib::RefPtr<Gdk::Texture> faviconTexture(const std::optional<FaviconImage>& image) {
    if (!image || !image->pixbuf()) return {};
    // Wrapping with true takes a new reference, leaving the image's own reference untouched.
    return Gdk::Texture::create_for_pixbuf(Glib::wrap(image->pixbuf(), true));
}

std::optional<FaviconImage> commandFavicon(const CommandListModel& model, const Uuid& commandID) {
    const auto& favicons = model.faviconImagesByCommandID().get();
    if (auto found = favicons.find(commandID); found != favicons.end()) return found->second;
    return std::nullopt;
}

}  // namespace tavrin
