#include "app/models/favicon_image.h"

#include <algorithm>
#include <array>
#include <string>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

namespace tavrin {
namespace {

// Formats whose loaders stop cleanly at a size of 0×0 given before they
// allocate; some others allocate first or complain on the log instead.
constexpr std::array kFaviconMimeTypes{"image/png", "image/vnd.microsoft.icon", "image/gif",
                                       "image/jpeg", "image/bmp", "image/svg+xml"};

// The MIME type of the bytes when it is one of the favicon formats, else empty.
std::string faviconMimeType(std::string_view bytes) {
    gchar* contentType =
        g_content_type_guess(nullptr, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    gchar* mimeType = g_content_type_get_mime_type(contentType);
    std::string result = mimeType ? mimeType : "";
    g_free(mimeType);
    g_free(contentType);
    bool known = std::find(kFaviconMimeTypes.begin(), kFaviconMimeTypes.end(), result) != kFaviconMimeTypes.end();
    return known ? result : std::string();
}

// Runs once the loader knows the image's size and before it allocates pixels.
void boundSize(GdkPixbufLoader* loader, int width, int height, gpointer) {
    constexpr int side = FaviconImage::kMaximumSide;
    if (width > 0 && height > 0 && width <= side && height <= side) return;
    GdkPixbufFormat* format = gdk_pixbuf_loader_get_format(loader);
    if (width <= 0 || height <= 0 || !format || !gdk_pixbuf_format_is_scalable(format)) {
        gdk_pixbuf_loader_set_size(loader, 0, 0);  // the loader stops with an error
        return;
    }
    double scale = static_cast<double>(side) / std::max(width, height);
    gdk_pixbuf_loader_set_size(loader, std::clamp(static_cast<int>(width * scale), 1, side),
                               std::clamp(static_cast<int>(height * scale), 1, side));
}

}  // namespace

std::optional<FaviconImage> FaviconImage::decode(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    std::string mimeType = faviconMimeType(bytes);
    if (mimeType.empty()) return std::nullopt;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_mime_type(mimeType.c_str(), nullptr);
    if (!loader) return std::nullopt;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(boundSize), nullptr);
    bool written = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    // Closing is required even after a failed write; its own failure means the
    // data ended before the image did.
    bool closed = gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    std::optional<FaviconImage> image;
    // A loader that ignored the size it was given is not trusted either.
    if (pixbuf && gdk_pixbuf_get_width(pixbuf) <= kMaximumSide && gdk_pixbuf_get_height(pixbuf) <= kMaximumSide) {
        g_object_ref(pixbuf);
        image = FaviconImage(std::shared_ptr<GdkPixbuf>(pixbuf, [](GdkPixbuf* p) { g_object_unref(p); }));
    }
    g_object_unref(loader);
    return image;
}

int FaviconImage::width() const { return gdk_pixbuf_get_width(pixbuf_.get()); }
int FaviconImage::height() const { return gdk_pixbuf_get_height(pixbuf_.get()); }

}  // namespace tavrin
