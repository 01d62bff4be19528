#pragma once

#include <string>

namespace tavrin {

// The desktop's clipboard, as far as the models write to it.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Replaces the clipboard's content with `text` as plain text.
    virtual void setText(const std::string& text) = 0;
};

}  // namespace tavrin
