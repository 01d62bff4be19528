/*
 * Turns the palette's scroll numbers into log text and builds the callback that writes it. Each
 * describe function formats one kind of value, and the positioner and resolver join their outputs
 * into single messages for the callback.
 */
#include "app/viewmodels/command_palette_scroll_log.h"

#include <charconv>
#include <cmath>

#include "app/utilities/logger.h"

namespace tavrin {
namespace {

// The shortest text that reads back to the same value, never in exponent form.
std::string shortest(double value) {
    // With the fixed format and no precision, to_chars writes the fewest digits that read back
    // exactly and never an exponent, so a huge value writes all of its integer digits; the buffer
    // is sized for that.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

}  // namespace

CommandPaletteScrollLog commandPaletteScrollLog() {
    return [](const std::string& message) {
        // Built once, on the first message, and shared by every callback this function returns.
        static const Logger logger("Tavrin", "CommandPalette");
        logger.debug("[CommandPaletteScroll] " + message);
    };
}

std::string describeRect(const CommandPaletteRect& rect) {
    return "{{" + shortest(rect.x) + ", " + shortest(rect.y) + "}, {" + shortest(rect.width) + ", " +
           shortest(rect.height) + "}}";
}

std::string describeLength(double value) {
    std::string text = shortest(value);
    // Whole values gain ".0" (16 becomes "16.0", 10.5 stays "10.5"); "inf" and "nan" have no point
    // but are left alone because they are not finite.
    if (std::isfinite(value) && text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::string describeFlag(bool value) { return value ? "true" : "false"; }

}  // namespace tavrin
