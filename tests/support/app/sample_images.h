#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavrin::testing {

// Real image files made on the spot with gdk-pixbuf: a square of one colour.
std::string pngBytes(int size = 16, std::uint32_t rgba = 0xff0000ff);
std::string icoBytes(int size = 16, std::uint32_t rgba = 0x00ff00ff);

// An SVG document padded with blanks to exactly `totalBytes` (at least 200).
std::string svgBytes(std::size_t totalBytes = 200);

// Small files that decode to huge images, written byte by byte:
// a valid one-bit grey PNG of one colour (10000×10000 takes about 12 KB);
std::string vastPngBytes(int width, int height);
// a GIF whose canvas is width×height, with one 1×1 frame (35 bytes);
std::string vastGifBytes(int width, int height);
// a run-length BMP that ends at once (64 bytes);
std::string vastBmpBytes(int width, int height);
// an SVG document of that size.
std::string svgBytesOfSize(int width, int height);

}  // namespace tavrin::testing
