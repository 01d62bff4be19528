/*
 * UTF-8 helpers: a decoder that reads one code point and turns each ill-formed stretch into
 * U+FFFD, an encoder, a validity check, a lenient copy, trimming and splitting at whitespace. The
 * validity check, the lenient copy, trimming and splitting all advance through text with
 * nextCodePoint, so where it ends a bad sequence decides how many replacement characters appear
 * and where pieces may be cut.
 */
#include "core/text.h"

#include <unicode/uchar.h>

namespace tavrin {

bool isTrimmedCharacter(char32_t c) {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D:
        case 0x20: case 0x85: case 0xA0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            // Besides the listed code points, the range 0x2000 through 0x200A is trimmed; every
            // other character, U+FFFD included, is kept.
            return c >= 0x2000 && c <= 0x200A;
    }
}

char32_t nextCodePoint(std::string_view bytes, std::size_t& offset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Requires offset < bytes.size(), since the lead byte is read without a check; every caller
    // loops only while that holds.
    unsigned char lead = byte(offset);
    if (lead < 0x80) {
        ++offset;
        return lead;
    }
    int length;
    char32_t value;
    unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte (Unicode Table 3-7)
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2; value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3; value = lead & 0x0F;
        // Narrowing the second byte's range after these leads rejects overlong forms and code
        // points outside the valid ranges, as Table 3-7 lays out.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4; value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Any other lead byte, a stray continuation byte included, is one replacement character
        // that consumes one byte.
        ++offset;
        return 0xFFFD;
    }
    std::size_t i = offset + 1;
    for (int n = 1; n < length; ++n, ++i) {
        if (i >= bytes.size()) {
            // A sequence cut off by the end of input is consumed whole as one replacement: a
            // trailing E2 82 gives one U+FFFD and leaves offset at the end.
            offset = i;
            return 0xFFFD;
        }
        unsigned char b = byte(i);
        unsigned char lo = n == 1 ? low : 0x80, hi = n == 1 ? high : 0xBF;
        if (b < lo || b > hi) {
            // The offending byte is not consumed and is decoded afresh next time: E2 41 gives
            // U+FFFD, then "A".
            offset = i;  // the maximal subsequence ends before this byte
            return 0xFFFD;
        }
        value = value << 6 | (b & 0x3F);
    }
    offset = i;
    return value;
}

void appendUtf8(std::string& out, char32_t c) {
    // Each value is written in its shortest form: 0xE9 gives C3 A9.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        if (static_cast<unsigned char>(bytes[offset]) < 0x80) {
            ++offset;
            continue;
        }
        std::size_t start = offset;
        // nextCodePoint returns 0xFFFD both for errors and for a correctly encoded U+FFFD, so the
        // consumed bytes tell the two apart.
        if (nextCodePoint(bytes, offset) == 0xFFFD && bytes.substr(start, offset - start) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

std::string decodeUtf8Lenient(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        std::size_t start = offset;
        char32_t c = nextCodePoint(bytes, offset);
        // Each ill-formed stretch becomes exactly one replacement character; well-formed bytes, an
        // encoded U+FFFD included, are copied unchanged.
        if (c == 0xFFFD && !(offset - start == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD")) {
            appendUtf8(out, 0xFFFD);
        } else {
            out.append(bytes.substr(start, offset - start));
        }
    }
    return out;
}

std::string trimmed(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        std::size_t next = begin;
        if (!isTrimmedCharacter(nextCodePoint(text, next))) break;
        begin = next;
    }
    while (end > begin) {
        // Step back to the start of the last sequence.
        std::size_t start = end - 1;
        while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
        std::size_t next = start;
        char32_t c = nextCodePoint(text, next);
        if (next != end || !isTrimmedCharacter(c)) break;
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

// Splits at each Unicode White_Space code point into at most maximumSplits pieces, followed by the
// remainder: "a b c" with 1 gives "a" and "b c".
std::vector<std::string_view> whitespaceSeparated(std::string_view text, std::size_t maximumSplits) {
    std::vector<std::string_view> pieces;
    std::size_t begin = 0, offset = 0;
    while (offset < text.size() && pieces.size() < maximumSplits) {
        const std::size_t at = offset;
        // Invalid bytes decode to U+FFFD, which is not whitespace, so they stay inside pieces.
        if (!u_isUWhiteSpace(static_cast<UChar32>(nextCodePoint(text, offset)))) continue;
        // A piece is pushed only when it holds bytes, so runs of whitespace give no empty pieces.
        if (at > begin) pieces.push_back(text.substr(begin, at - begin));
        begin = offset;
    }
    if (text.size() > begin) pieces.push_back(text.substr(begin));
    return pieces;
}

}  // namespace tavrin
