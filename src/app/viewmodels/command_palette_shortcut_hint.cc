/*
 * Builds a hint's id and its spoken label from its keys and label.
 */
#include "app/viewmodels/command_palette_shortcut_hint.h"

namespace tavrin {

CommandPaletteShortcutHint CommandPaletteShortcutHint::make(std::vector<std::string> keys, std::string label) {
    std::string id;
    // Each key is followed by "-", then the label: keys {"Esc"} with "Back" give "Esc-Back"; no
    // keys give the label alone.
    for (const auto& key : keys) id += key + "-";
    id += label;
    return {std::move(id), std::move(keys), std::move(label)};
}

std::string CommandPaletteShortcutHint::accessibilityLabel() const {
    std::string text;
    // Same joining with spaces, so {"Esc"} and "Back" read "Esc Back".
    for (const auto& key : keys) text += key + " ";
    return text + label;
}

}  // namespace tavrin
