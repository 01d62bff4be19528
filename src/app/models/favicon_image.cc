#include "app/models/favicon_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace tavrin {

std::optional<FaviconImage> FaviconImage::decode(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    // Closing is required even after a failed write; its own failure means the
    // data ended before the image did.
    bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    std::optional<FaviconImage> image;
    if (pixbuf) {
        g_object_ref(pixbuf);
        image = FaviconImage(std::shared_ptr<GdkPixbuf>(pixbuf, [](GdkPixbuf* p) { g_object_unref(p); }));
    }
    g_object_unref(loader);
    return image;
}

int FaviconImage::width() const { return gdk_pixbuf_get_width(pixbuf_.get()); }
int FaviconImage::height() const { return gdk_pixbuf_get_height(pixbuf_.get()); }

}  // namespace tavrin
