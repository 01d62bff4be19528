#include "app/utilities/image_data.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace tavrin {

bool ImageData::decodes(std::string_view bytes) {
    if (bytes.empty()) return false;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    // Closing is required even after a failed write; its own failure means the
    // data ended before the image did.
    bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    bool decoded = written && closed && gdk_pixbuf_loader_get_pixbuf(loader) != nullptr;
    g_object_unref(loader);
    return decoded;
}

}  // namespace tavrin
