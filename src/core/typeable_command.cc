/*
 * Checks a command against the limits of typing it into a shell: control characters first, then
 * length, so a long command that also has a control character reports the character.
 */
#include "core/typeable_command.h"

#include <cstdio>

namespace tavrin {

std::optional<std::string> untypeableCommandReason(std::string_view command) {
    for (char byte : command) {
        auto c = static_cast<unsigned char>(byte);
        if ((c < 0x20 && c != '\n') || c == 0x7F) {
            char code[8];
            // The byte is shown as four hex digits, so ESC (0x1B) reads U+001B.
            std::snprintf(code, sizeof code, "%04X", c);
            return std::string("The command contains a control character (U+") + code +
                   "), which cannot be typed into a shell.";
        }
    }
    if (command.size() > kMaximumCommandBytes) {
        return "The command is longer than " + std::to_string(kMaximumCommandBytes) +
               " bytes, the most that can be typed into a shell.";
    }
    return std::nullopt;
}

}  // namespace tavrin
