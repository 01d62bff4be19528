#pragma once

#include <cstdint>

namespace tavrin {

// What a key press in the palette's search field does, before the text
// widget sees it.
enum class CommandPaletteFieldKey {
    pass,  // the text widget handles it (typing, Shift+Left, Ctrl+Left, ...)
    moveUp,
    moveDown,
    moveLeft,
    moveRight,
    submit,
    commandSubmit,
    cancel,
    swallow,  // taken and dropped: Tab keeps the focus in the field
};

// The search field's key table, by GDK key value and GDK modifier state (only
// Shift, Ctrl, Alt, Super, Hyper and Meta count, so Caps Lock and Num Lock
// change nothing). Plain arrows move; an arrow with one of those modifiers
// passes. Return and the Enter keys submit, Ctrl makes it commandSubmit.
// Escape cancels. While the input method shows preedit text every key passes.
CommandPaletteFieldKey commandPaletteFieldKey(std::uint32_t keyval, std::uint32_t state, bool preedit);

}  // namespace tavrin
