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
    // No side of a kept image is longer than this.
    static constexpr int kMaximumSide = 256;

    // The bytes as an image, or none. Only the usual favicon formats are read
    // (PNG, ICO, GIF, JPEG, BMP, SVG, through gdk-pixbuf's loaders), and the
    // size is known before any pixel is: an SVG larger than kMaximumSide is
    // drawn at that size, a larger bitmap is refused, so a small file never
    // becomes a huge image. Needs no display; safe on any thread.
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
