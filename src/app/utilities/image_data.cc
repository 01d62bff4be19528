/*
 * Checks image bytes by decoding them with FaviconImage and discarding the result.
 */
#include "app/utilities/image_data.h"

#include "app/models/favicon_image.h"

namespace tavrin {

bool ImageData::decodes(std::string_view bytes) { return FaviconImage::decode(bytes).has_value(); }

}  // namespace tavrin
