#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrin {

// A key press as the hot-key code sees it, already in the stored form's terms:
// the key's code from the shared key table, the modifier bits of
// HotKeyShortcut, and the key's characters with no modifier but Shift (absent
// when the key types none). The platform layer builds it from its own events.
struct HotKeyEvent {
    std::uint32_t keyCode = 0;
    std::uint64_t modifierFlags = 0;
    std::optional<std::string> charactersIgnoringModifiers;
    bool isRepeat = false;  // the key was already down
};

}  // namespace tavrin
