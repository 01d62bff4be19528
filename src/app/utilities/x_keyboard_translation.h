#pragma once

#include <cstdint>
#include <optional>

namespace tavrin {

// Between X keyboard events and the stored form of a shortcut: one fixed table
// from X key codes (the evdev layout every X server on Linux uses) to the
// stored key codes, and the modifier bits both ways. A key outside the table
// is stored as kUntabledKeyBase plus its X key code, so every key records and
// round-trips. Ctrl is Control, Alt (Mod1) is Option, Super (Mod4) is Command,
// Lock is Caps Lock; NumLock is not a modifier of a shortcut.
namespace XKeyboardTranslation {

inline constexpr std::uint32_t kUntabledKeyBase = 0x1000;

// X's modifier masks (X.h), without its headers.
inline constexpr unsigned kXShiftMask = 1u << 0;
inline constexpr unsigned kXLockMask = 1u << 1;
inline constexpr unsigned kXControlMask = 1u << 2;
inline constexpr unsigned kXMod1Mask = 1u << 3;
inline constexpr unsigned kXMod4Mask = 1u << 6;

std::uint32_t keyCodeFromX(unsigned xKeyCode);
// The X key code of a stored key code; none for a code no X key has.
std::optional<unsigned> xKeyCodeFor(std::uint32_t keyCode);

// Shift, Lock, Control, Mod1 and Mod4 of an X state as stored modifier bits.
std::uint64_t modifierFlagsFromX(unsigned xState);
// The X modifiers a grab of these flags needs: Shift, Control, Mod1 and Mod4
// only (Caps Lock and every other stored bit are dropped).
unsigned xGrabModifiersFor(std::uint64_t modifierFlags);

}  // namespace XKeyboardTranslation

}  // namespace tavrin
