#pragma once

#include <optional>

#include <gdkmm/texture.h>

#include "app/models/favicon_image.h"

namespace tavrin {

// The image as a texture to draw; an empty pointer for none.
Glib::RefPtr<Gdk::Texture> faviconTexture(const std::optional<FaviconImage>& image);

}  // namespace tavrin
