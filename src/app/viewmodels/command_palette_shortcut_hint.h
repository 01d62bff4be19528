#pragma once

#include <string>
#include <vector>

namespace tavrin {

// One keyboard hint of the palette's footer: the keys to press (one cap
// each, left to right) and what they do. Its id, unique within one side of
// the footer, is the keys and the label joined with "-".
struct CommandPaletteShortcutHint {
    std::string id;
    std::vector<std::string> keys;
    std::string label;

    static CommandPaletteShortcutHint make(std::vector<std::string> keys, std::string label);

    // The keys and the label, each followed by one space but the last
    // ("Esc Back"): what a screen reader says for the hint.
    std::string accessibilityLabel() const;

    friend bool operator==(const CommandPaletteShortcutHint&, const CommandPaletteShortcutHint&) = default;
};

}  // namespace tavrin
