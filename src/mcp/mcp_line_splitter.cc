/*
 * append drops the bytes already handed out before adding new ones, so views returned by next stay
 * valid until the following append. next resumes its LF search at scanned_. Once a pending line
 * outgrows the cap, next frees the buffer and sets discarding_ until the next LF arrives.
 */
#include "mcp/mcp_line_splitter.h"

#include <cstring>

namespace tavrin {

void MCPLineSplitter::append(std::string_view bytes) {
    if (discarding_) {
        const void* end = std::memchr(bytes.data(), '\n', bytes.size());
        if (!end) return;
        // Skips through the LF that ends the oversize line; with no LF, every byte is dropped.
        bytes.remove_prefix(static_cast<const char*>(end) - bytes.data() + 1);
        discarding_ = false;
    }
    if (lineStart_ > 0) {
        buffer_.erase(0, lineStart_);
        scanned_ -= lineStart_;
        lineStart_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<MCPLineSplitter::Line> MCPLineSplitter::next() {
    const char* data = buffer_.data();
    if (const void* found = std::memchr(data + scanned_, '\n', buffer_.size() - scanned_)) {
        std::size_t end = static_cast<const char*>(found) - data;
        std::string_view text(data + lineStart_, end - lineStart_);
        lineStart_ = scanned_ = end + 1;
        if (text.ends_with('\r')) text.remove_suffix(1);
        // Checked after the CR is removed, so with a cap of 4 "abcd\r\n" is accepted.
        if (text.size() > maximum_) return Line{{}, true};
        return Line{text, false};
    }
    scanned_ = buffer_.size();
    // One byte more than the cap may still be the CR before the LF.
    if (buffer_.size() - lineStart_ > maximum_ + 1) {
        std::string().swap(buffer_);  // give the memory back, not just the length
        lineStart_ = scanned_ = 0;
        discarding_ = true;
        return Line{{}, true};
    }
    return std::nullopt;
}

std::optional<MCPLineSplitter::Line> MCPLineSplitter::finish() {
    if (discarding_) {
        discarding_ = false;
        return std::nullopt;
    }
    if (lineStart_ == buffer_.size()) return std::nullopt;
    std::string_view text(buffer_.data() + lineStart_, buffer_.size() - lineStart_);
    lineStart_ = scanned_ = buffer_.size();
    // No CR is stripped here, since a line without an LF keeps all its bytes.
    if (text.size() > maximum_) return Line{{}, true};
    return Line{text, false};
}

}  // namespace tavrin
