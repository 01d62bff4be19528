#pragma once

#include <memory>
#include <optional>
#include <string_view>

typedef struct _GdkPixbuf GdkPixbuf;

namespace tavrin {

// A decoded favicon, shared and immutable. Views wrap the pixbuf for drawing
// (Glib::wrap(image.pixbuf(), true)); copies share it. Two images are equal
// only when they are the same decoded image.
class FaviconImage {
public:
    // The bytes as an image (PNG, ICO, SVG, ... through gdk-pixbuf's loaders);
    // none when they do not decode. Needs no display.
    static std::optional<FaviconImage> decode(std::string_view bytes);

    GdkPixbuf* pixbuf() const { return pixbuf_.get(); }
    int width() const;
    int height() const;

    friend bool operator==(const FaviconImage& a, const FaviconImage& b) { return a.pixbuf_ == b.pixbuf_; }

private:
    explicit FaviconImage(std::shared_ptr<GdkPixbuf> pixbuf) : pixbuf_(std::move(pixbuf)) {}
    std::shared_ptr<GdkPixbuf> pixbuf_;
};

}  // namespace tavrin
