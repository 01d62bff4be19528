#include "core/tmux_format.h"

namespace tavrin {

std::string tmuxFormatLiteral(std::string_view text) {
    std::string literal;
    literal.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '#') {
            literal += text[i++];
            continue;
        }
        std::size_t end = text.find_first_not_of('#', i);
        if (end == std::string_view::npos) end = text.size();
        // tmux copies a run of "#" that opens a style ("#[", "##[", ...) as it
        // is; any other "#" is written "##".
        bool opensStyle = end < text.size() && text[end] == '[';
        literal.append(opensStyle ? end - i : 2 * (end - i), '#');
        i = end;
    }
    return literal;
}

}  // namespace tavrin
