#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrin {

// True for the characters trimmed from both ends of user text: tab, the Unicode
// space separators, and the line breaks LF, VT, FF, CR, NEL, LS and PS.
bool isTrimmedCharacter(char32_t c);

// The text without trimmed characters at either end. Expects UTF-8; ill-formed
// bytes are never trimmed.
std::string trimmed(std::string_view text);

bool isValidUtf8(std::string_view bytes);

inline bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

inline bool isAsciiAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Valid UTF-8 for any bytes: each maximal ill-formed subsequence becomes U+FFFD.
std::string decodeUtf8Lenient(std::string_view bytes);

// Decodes the UTF-8 sequence at `offset`; returns the scalar (U+FFFD for an
// ill-formed sequence) and advances `offset` past the maximal subsequence read.
char32_t nextCodePoint(std::string_view bytes, std::size_t& offset);

void appendUtf8(std::string& out, char32_t c);

// The pieces between White_Space characters, empty ones dropped. After
// `maximumSplits` pieces, the rest of the text (from right after the one
// character that ended the last piece, further white space included) is one
// final piece, dropped when empty.
std::vector<std::string_view> whitespaceSeparated(std::string_view text,
                                                  std::size_t maximumSplits = std::string_view::npos);

}  // namespace tavrin
