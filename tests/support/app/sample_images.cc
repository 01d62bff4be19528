/*
 * Produces image bytes for decoder tests. Ordinary PNG and ICO squares come from gdk-pixbuf. The
 * "vast" images are written by hand: their headers declare a huge canvas while the body stays
 * tiny. The PNG is assembled from length, type, data and CRC chunks over zlib-compressed zero
 * rows, and the GIF and BMP are fixed byte sequences around the given dimensions. The SVG helpers
 * either pad a document to an exact byte count or state a given width and height.
 */
#include "support/app/sample_images.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <stdexcept>
#include <string_view>

namespace tavrin::testing {
namespace {

// Makes a size×size pixbuf with alpha filled with `rgba`, encodes it as `type` and frees both the
// pixbuf and the buffer before returning; a failed encode throws.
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

void appendBigEndian(std::string& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xff);
}

void appendLittleEndian(std::string& bytes, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
}

// The bitwise CRC-32 carried by PNG chunks: it starts from all ones and is inverted at the end.
std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xffffffff;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only on a set bit, with no branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts only the data, while the CRC covers the type and the data together.
void appendChunk(std::string& png, std::string_view type, std::string_view data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    std::string typed = std::string(type) + std::string(data);
    png += typed;
    appendBigEndian(png, crc32(typed));
}

// The rows of a one-bit image, all zero, deflated in the zlib format.
std::string zeroRowsDeflated(int width, int height) {
    GZlibCompressor* compressor = g_zlib_compressor_new(G_ZLIB_COMPRESSOR_FORMAT_ZLIB, 9);
    // For a width of 10000, a row is 1 + 1250 = 1251 zero bytes.
    const std::string row(1 + static_cast<std::size_t>((width + 7) / 8), '\0');  // filter byte, then pixels
    std::string deflated;
    char output[65536];
    // The loop runs height + 1 times: height rounds feed one row each, and the last round feeds
    // nothing with INPUT_AT_END so the compressor flushes its tail.
    for (int y = 0; y <= height; ++y) {
        bool last = y == height;
        std::string_view input = last ? std::string_view() : std::string_view(row);
        for (;;) {
            gsize read = 0, written = 0;
            GConverterResult result = g_converter_convert(
                G_CONVERTER(compressor), input.data(), input.size(), output, sizeof output,
                last ? G_CONVERTER_INPUT_AT_END : G_CONVERTER_NO_FLAGS, &read, &written, nullptr);
            if (result == G_CONVERTER_ERROR) throw std::runtime_error("cannot deflate");
            deflated.append(output, written);
            input.remove_prefix(read);
            // A row round ends once all of its input has been taken, and the final round ends only
            // when the compressor reports FINISHED, possibly after several output buffers.
            if (result == G_CONVERTER_FINISHED || (!last && input.empty())) break;
        }
    }
    g_object_unref(compressor);
    return deflated;
}

}  // namespace

// Width and height go into IHDR big-endian as the format requires; the image data stays small
// because all-zero rows compress well.
std::string vastPngBytes(int width, int height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    appendBigEndian(header, static_cast<std::uint32_t>(width));
    appendBigEndian(header, static_cast<std::uint32_t>(height));
    header += std::string("\x01\x00\x00\x00\x00", 5);  // one-bit grey, no interlace
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", zeroRowsDeflated(width, height));
    appendChunk(png, "IEND", "");
    return png;
}

std::string vastGifBytes(int width, int height) {
    std::string gif = "GIF89a";
    // GIF stores the canvas size as two little-endian bytes each, so dimensions above 65535 are
    // cut to their low 16 bits.
    appendLittleEndian(gif, static_cast<std::uint32_t>(width), 2);
    appendLittleEndian(gif, static_cast<std::uint32_t>(height), 2);
    gif += std::string("\x80\x00\x00", 3) + std::string("\x00\x00\x00\xff\xff\xff", 6);  // two colours
    gif += std::string("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);  // a 1×1 frame at 0,0
    gif += std::string("\x02\x02\x44\x01\x00", 5) + ";";
    return gif;
}

std::string vastBmpBytes(int width, int height) {
    const std::string palette(8, '\0');
    const std::string pixels("\x00\x01", 2);  // end of bitmap
    // 14 file-header bytes plus the 40-byte info header plus 8 palette bytes put the pixels at
    // offset 62, so the file is 62 + 2 = 64 bytes.
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size());
    std::string bmp = "BM";
    appendLittleEndian(bmp, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    appendLittleEndian(bmp, 0, 4);
    appendLittleEndian(bmp, offset, 4);
    auto field = [&](std::uint32_t value, int size) { appendLittleEndian(bmp, value, size); };
    field(40, 4);  // the header's own size
    field(static_cast<std::uint32_t>(width), 4);
    field(static_cast<std::uint32_t>(height), 4);
    field(1, 2);  // planes
    field(8, 2);  // bits a pixel
    field(1, 4);  // run-length, eight bits
    field(static_cast<std::uint32_t>(pixels.size()), 4);
    field(0, 4);
    field(0, 4);
    field(2, 4);  // colours used
    field(0, 4);
    return bmp + palette + pixels;
}

std::string svgBytesOfSize(int width, int height) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"><rect width=\"100%\" height=\"100%\" fill=\"#36c\"/></svg>\n";
}

std::string pngBytes(int size, std::uint32_t rgba) { return encoded(size, rgba, "png"); }

std::string icoBytes(int size, std::uint32_t rgba) { return encoded(size, rgba, "ico"); }

// For example, a request of 200 bytes pads the space between head and tail with blanks up to
// exactly 200; a size smaller than head plus tail throws rather than cutting the markup.
std::string svgBytes(std::size_t totalBytes) {
    std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                       R"(<rect width="16" height="16" fill="#36c"/>)";
    std::string tail = "</svg>\n";
    if (totalBytes < head.size() + tail.size()) throw std::runtime_error("too small for an SVG");
    return head + std::string(totalBytes - head.size() - tail.size(), ' ') + tail;
}

}  // namespace tavrin::testing
