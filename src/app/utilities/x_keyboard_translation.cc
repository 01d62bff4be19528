#include "app/utilities/x_keyboard_translation.h"

#include <utility>

#include "app/models/hot_key_shortcut.h"

namespace tavrin::XKeyboardTranslation {
namespace {

// X key code → stored key code.
constexpr std::pair<unsigned, std::uint32_t> kKeys[] = {
    {9, 0x35},   // Escape
    {10, 0x12}, {11, 0x13}, {12, 0x14}, {13, 0x15}, {14, 0x17}, {15, 0x16}, {16, 0x1A}, {17, 0x1C}, {18, 0x19},
    {19, 0x1D},  // 1 … 0
    {20, 0x1B},  // minus
    {21, 0x18},  // equal
    {22, 0x33},  // BackSpace
    {23, 0x30},  // Tab
    {24, 0x0C}, {25, 0x0D}, {26, 0x0E}, {27, 0x0F}, {28, 0x11}, {29, 0x10}, {30, 0x20}, {31, 0x22}, {32, 0x1F},
    {33, 0x23},  // q … p
    {34, 0x21},  // bracketleft
    {35, 0x1E},  // bracketright
    {36, 0x24},  // Return
    {37, 0x3B},  // Control_L
    {38, 0x00}, {39, 0x01}, {40, 0x02}, {41, 0x03}, {42, 0x05}, {43, 0x04}, {44, 0x26}, {45, 0x28},
    {46, 0x25},  // a … l
    {47, 0x29},  // semicolon
    {48, 0x27},  // apostrophe
    {49, 0x32},  // grave
    {50, 0x38},  // Shift_L
    {51, 0x2A},  // backslash
    {52, 0x06}, {53, 0x07}, {54, 0x08}, {55, 0x09}, {56, 0x0B}, {57, 0x2D}, {58, 0x2E},  // z … m
    {59, 0x2B},  // comma
    {60, 0x2F},  // period
    {61, 0x2C},  // slash
    {62, 0x3C},  // Shift_R
    {63, 0x43},  // KP_Multiply
    {64, 0x3A},  // Alt_L
    {65, 0x31},  // space
    {66, 0x39},  // Caps_Lock
    {67, 0x7A}, {68, 0x78}, {69, 0x63}, {70, 0x76}, {71, 0x60}, {72, 0x61}, {73, 0x62}, {74, 0x64}, {75, 0x65},
    {76, 0x6D},  // F1 … F10
    {79, 0x59}, {80, 0x5B}, {81, 0x5C},  // KP_7 … KP_9
    {82, 0x4E},                          // KP_Subtract
    {83, 0x56}, {84, 0x57}, {85, 0x58},  // KP_4 … KP_6
    {86, 0x45},                          // KP_Add
    {87, 0x53}, {88, 0x54}, {89, 0x55},  // KP_1 … KP_3
    {90, 0x52},                          // KP_0
    {91, 0x41},                          // KP_Decimal
    {94, 0x0A},                          // the key left of Z on ISO keyboards
    {95, 0x67}, {96, 0x6F},              // F11, F12
    {104, 0x4C},                         // KP_Enter
    {105, 0x3E},                         // Control_R
    {106, 0x4B},                         // KP_Divide
    {108, 0x3D},                         // Alt_R
    {110, 0x73},                         // Home
    {111, 0x7E},                         // Up
    {112, 0x74},                         // Prior
    {113, 0x7B},                         // Left
    {114, 0x7C},                         // Right
    {115, 0x77},                         // End
    {116, 0x7D},                         // Down
    {117, 0x79},                         // Next
    {118, 0x72},                         // Insert, where other keyboards have Help
    {119, 0x75},                         // Delete (forward)
    {121, 0x4A}, {122, 0x49}, {123, 0x48},  // mute, volume down, volume up
    {125, 0x51},                            // KP_Equal
    {133, 0x37}, {134, 0x36},               // Super_L, Super_R
    {191, 0x69}, {192, 0x6B}, {193, 0x71}, {194, 0x6A}, {195, 0x40}, {196, 0x4F}, {197, 0x50},
    {198, 0x5A},  // F13 … F20
};

constexpr unsigned kMinimumXKeyCode = 8;
constexpr unsigned kMaximumXKeyCode = 255;

}  // namespace

std::uint32_t keyCodeFromX(unsigned xKeyCode) {
    for (const auto& [x, code] : kKeys) {
        if (x == xKeyCode) return code;
    }
    return kUntabledKeyBase + xKeyCode;
}

std::optional<unsigned> xKeyCodeFor(std::uint32_t keyCode) {
    for (const auto& [x, code] : kKeys) {
        if (code == keyCode) return x;
    }
    if (keyCode >= kUntabledKeyBase + kMinimumXKeyCode && keyCode <= kUntabledKeyBase + kMaximumXKeyCode) {
        const unsigned x = keyCode - kUntabledKeyBase;
        // A tabled X key is always stored by its table code.
        for (const auto& entry : kKeys) {
            if (entry.first == x) return std::nullopt;
        }
        return x;
    }
    return std::nullopt;
}

std::uint64_t modifierFlagsFromX(unsigned xState) {
    std::uint64_t flags = 0;
    if (xState & kXShiftMask) flags |= HotKeyShortcut::kShift;
    if (xState & kXLockMask) flags |= HotKeyShortcut::kCapsLock;
    if (xState & kXControlMask) flags |= HotKeyShortcut::kControl;
    if (xState & kXMod1Mask) flags |= HotKeyShortcut::kOption;
    if (xState & kXMod4Mask) flags |= HotKeyShortcut::kCommand;
    return flags;
}

unsigned xGrabModifiersFor(std::uint64_t modifierFlags) {
    unsigned state = 0;
    if (modifierFlags & HotKeyShortcut::kShift) state |= kXShiftMask;
    if (modifierFlags & HotKeyShortcut::kControl) state |= kXControlMask;
    if (modifierFlags & HotKeyShortcut::kOption) state |= kXMod1Mask;
    if (modifierFlags & HotKeyShortcut::kCommand) state |= kXMod4Mask;
    return state;
}

}  // namespace tavrin::XKeyboardTranslation
