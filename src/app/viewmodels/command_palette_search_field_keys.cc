/*
 * Maps a GDK key press in the search field to the palette's action without depending on GTK. The
 * modifier state is first masked to the accelerator modifiers. As a result the arrows move only
 * when none of them is held, Return picks submit or commandSubmit from Ctrl alone, and Escape and
 * Tab act whatever modifiers are held.
 */
#include "app/viewmodels/command_palette_search_field_keys.h"

namespace tavrin {
namespace {

// GDK's key values (the X keysyms) and modifier bits; this layer has no GTK.
constexpr std::uint32_t kReturn = 0xff0d, kKeypadEnter = 0xff8d, kIsoEnter = 0xfe34;
constexpr std::uint32_t kEscape = 0xff1b, kTab = 0xff09, kIsoLeftTab = 0xfe20;
constexpr std::uint32_t kLeft = 0xff51, kUp = 0xff52, kRight = 0xff53, kDown = 0xff54;
constexpr std::uint32_t kKeypadLeft = 0xff96, kKeypadUp = 0xff97, kKeypadRight = 0xff98, kKeypadDown = 0xff99;
// Only these modifier bits are compared; Caps Lock, Num Lock and every other state bit fall
// outside the mask.
constexpr std::uint32_t kShift = 1u << 0, kControl = 1u << 2, kAlt = 1u << 3;
constexpr std::uint32_t kSuper = 1u << 26, kHyper = 1u << 27, kMeta = 1u << 28;
// What gtk_accelerator_get_default_mod_mask() keeps.
constexpr std::uint32_t kAcceleratorModifiers = kShift | kControl | kAlt | kSuper | kHyper | kMeta;

}  // namespace

CommandPaletteFieldKey commandPaletteFieldKey(std::uint32_t keyval, std::uint32_t state, bool preedit) {
    if (preedit) return CommandPaletteFieldKey::pass;
    const std::uint32_t modifiers = state & kAcceleratorModifiers;
    // Any counted modifier, Shift included, hands the arrow to the text widget, so Shift+Left
    // still extends the selection.
    auto arrow = [&](CommandPaletteFieldKey move) { return modifiers == 0 ? move : CommandPaletteFieldKey::pass; };
    switch (keyval) {
        case kUp:
        case kKeypadUp:
            return arrow(CommandPaletteFieldKey::moveUp);
        case kDown:
        case kKeypadDown:
            return arrow(CommandPaletteFieldKey::moveDown);
        case kLeft:
        case kKeypadLeft:
            return arrow(CommandPaletteFieldKey::moveLeft);
        case kRight:
        case kKeypadRight:
            return arrow(CommandPaletteFieldKey::moveRight);
        case kReturn:
        case kKeypadEnter:
        case kIsoEnter:
            // Ctrl decides alone: Ctrl+Shift+Return is also commandSubmit, while Shift+Return or
            // Alt+Return submits.
            return (modifiers & kControl) != 0 ? CommandPaletteFieldKey::commandSubmit : CommandPaletteFieldKey::submit;
        case kEscape:
            return CommandPaletteFieldKey::cancel;
        case kTab:
        case kIsoLeftTab:
            // The Shift+Tab key value is included, so neither direction moves the focus out of the
            // field.
            return CommandPaletteFieldKey::swallow;
        default:
            return CommandPaletteFieldKey::pass;
    }
}

}  // namespace tavrin
