#pragma once

#include <functional>

namespace tavrin {

// The two global hot keys as the delegate uses them: the show/hide-window key
// (HotKeyManager) and the palette key (CommandPaletteHotKeyManager).
// HotKeyManagers is the application's; tests may record.
class AppHotKeys {
public:
    virtual ~AppHotKeys() = default;

    // Registers the stored show/hide shortcut with `toggle` as its action.
    virtual void activateWindowHotKey(std::function<void()> toggle) = 0;
    // Installs the palette shortcut by its scope; a press calls `present` or
    // `dismiss` by the palette's presented state.
    virtual void activatePaletteHotKey(std::function<void()> present, std::function<void()> dismiss) = 0;
    virtual bool isPalettePresented() const = 0;
    virtual void setPalettePresented(bool presented) = 0;
    // Marks the palette dismissed and calls the dismiss action.
    virtual void dismissPalette() = 0;
    // At the application's end: both hot keys and the palette's key monitor.
    virtual void unregisterAll() = 0;
};

}  // namespace tavrin
