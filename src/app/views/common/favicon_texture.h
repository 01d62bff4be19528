#pragma once

#include <optional>

#include <gdkmm/texture.h>

#include "app/models/favicon_image.h"
#include "app/viewmodels/command_list_model.h"

namespace tavrin {

// The image as a texture to draw; an empty pointer for none.
Glib::RefPtr<Gdk::Texture> faviconTexture(const std::optional<FaviconImage>& image);

// The command's favicon as the model holds it now; none when it has none.
std::optional<FaviconImage> commandFavicon(const CommandListModel& model, const Uuid& commandID);

}  // namespace tavrin
