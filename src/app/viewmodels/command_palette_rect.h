#pragma once

#include <map>
#include <string>

namespace tavrin {

// A rectangle in pixels, y growing downwards: a row's or chip's frame, a
// visible area, a scroll position with its page size.
struct CommandPaletteRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double maxY() const { return y + height; }

    friend bool operator==(const CommandPaletteRect&, const CommandPaletteRect&) = default;
};

// The frames of rows or chips by item id or chip key.
using CommandPaletteItemFrames = std::map<std::string, CommandPaletteRect>;

// Collects the frames the rows or chips report: for an id reported twice,
// the later report wins.
struct CommandPaletteItemFramePreferenceKey {
    static void reduce(CommandPaletteItemFrames& value, const CommandPaletteItemFrames& next) {
        for (const auto& [key, frame] : next) value[key] = frame;
    }
};

}  // namespace tavrin
