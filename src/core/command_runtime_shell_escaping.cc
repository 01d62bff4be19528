/*
 * Wraps text as one single-quoted shell word.
 */
#include "core/command_runtime_shell_escaping.h"

namespace tavrin {

std::string CommandRuntimeShellEscaping::quote(std::string_view text) {
    std::string quoted;
    // This is exact when the text has no quote. Each quote adds three more characters, so "it's"
    // becomes 'it'\''s'.
    quoted.reserve(text.size() + 2);
    quoted.push_back('\'');
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted.push_back(c);
    }
    quoted.push_back('\'');
    return quoted;
}

}  // namespace tavrin
