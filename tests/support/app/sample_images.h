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

}  // namespace tavrin::testing
