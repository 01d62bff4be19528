#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// Cuts the server's input into lines as it arrives: a line ends at LF, and one
// CR directly before the LF is dropped; a last line without LF counts as it
// is. Each byte is searched once, and no more than one line's cap (plus the
// bytes of one `append`) is ever kept: a longer line is reported as too long
// as soon as it passes the cap, and the rest of it is dropped as it arrives.
class MCPLineSplitter {
public:
    static constexpr std::size_t kMaximumLineBytes = 16 * 1024 * 1024;

    struct Line {
        std::string_view text;  // valid until the next append or finish
        bool tooLong = false;   // the line held more than the cap; `text` is empty
    };

    explicit MCPLineSplitter(std::size_t maximumLineBytes = kMaximumLineBytes) : maximum_(maximumLineBytes) {}

    // Adds bytes read from the input.
    void append(std::string_view bytes);

    // The next line, or none until more bytes arrive.
    std::optional<Line> next();

    // At the end of the input: the last line when it had no LF. A line already
    // reported too long is not reported again.
    std::optional<Line> finish();

private:
    std::size_t maximum_;
    std::string buffer_;
    std::size_t lineStart_ = 0;  // bytes before it were handed out
    std::size_t scanned_ = 0;    // bytes from lineStart_ up to it hold no LF
    bool discarding_ = false;    // inside a line already reported too long
};

}  // namespace tavrin
