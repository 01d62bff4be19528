/*
 * Turns a GDK key press into a HotKeyEvent. The key code is mapped through XKeyboardTranslation,
 * and the GDK modifier masks become HotKeyShortcut flags. The event also records the printable
 * character the key gives with only Shift applied in the given layout group.
 */
#include "platform/gdk_key_events.h"

#include <glibmm/ustring.h>
#include <gdk/gdk.h>

#include "app/models/hot_key_shortcut.h"
#include "app/utilities/x_keyboard_translation.h"

namespace tavrin {

HotKeyEvent hotKeyEventFromGdk(const Glib::RefPtr<Gdk::Display>& display, unsigned keyCode, Gdk::ModifierType state,
                               int group, bool isRepeat) {
    HotKeyEvent event;
    event.keyCode = XKeyboardTranslation::keyCodeFromX(keyCode);
    event.isRepeat = isRepeat;
    // A modifier counts only when every bit of its mask is set in state.
    const auto has = [state](Gdk::ModifierType bit) { return (state & bit) == bit; };
    if (has(Gdk::ModifierType::SHIFT_MASK)) event.modifierFlags |= HotKeyShortcut::kShift;
    if (has(Gdk::ModifierType::LOCK_MASK)) event.modifierFlags |= HotKeyShortcut::kCapsLock;
    if (has(Gdk::ModifierType::CONTROL_MASK)) event.modifierFlags |= HotKeyShortcut::kControl;
    if (has(Gdk::ModifierType::ALT_MASK)) event.modifierFlags |= HotKeyShortcut::kOption;
    if (has(Gdk::ModifierType::SUPER_MASK)) event.modifierFlags |= HotKeyShortcut::kCommand;

    guint keyval = 0;
    // Only Shift is kept for translation, so Ctrl+Shift+a still gives "A" and Ctrl+a gives "a".
    const auto shiftOnly = static_cast<GdkModifierType>(state & Gdk::ModifierType::SHIFT_MASK);
    if (display && gdk_display_translate_key(display->gobj(), keyCode, shiftOnly, group, &keyval, nullptr, nullptr,
                                             nullptr)) {
        const gunichar character = gdk_keyval_to_unicode(keyval);
        // A keyval with no Unicode character (0) or a non-printable one leaves
        // charactersIgnoringModifiers at its default.
        if (character != 0 && g_unichar_isprint(character)) event.charactersIgnoringModifiers = Glib::ustring(1, character);
    }
    return event;
}

}  // namespace tavrin
