#include "support/app/sample_images.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <stdexcept>

namespace tavrin::testing {
namespace {

std::string encoded(int size, std::uint32_t rgba, const char* type) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
    gdk_pixbuf_fill(pixbuf, rgba);
    gchar* buffer = nullptr;
    gsize length = 0;
    bool saved = gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &length, type, nullptr, nullptr);
    g_object_unref(pixbuf);
    if (!saved) throw std::runtime_error(std::string("cannot encode ") + type);
    std::string bytes(buffer, length);
    g_free(buffer);
    return bytes;
}

}  // namespace

std::string pngBytes(int size, std::uint32_t rgba) { return encoded(size, rgba, "png"); }

std::string icoBytes(int size, std::uint32_t rgba) { return encoded(size, rgba, "ico"); }

std::string svgBytes(std::size_t totalBytes) {
    std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                       R"(<rect width="16" height="16" fill="#36c"/>)";
    std::string tail = "</svg>\n";
    if (totalBytes < head.size() + tail.size()) throw std::runtime_error("too small for an SVG");
    return head + std::string(totalBytes - head.size() - tail.size(), ' ') + tail;
}

}  // namespace tavrin::testing
