/*
 * Keeps the window hot key's shortcut and alert on top of a HotKeyController, using two settings
 * keys: the shortcut itself and a disabled flag. The constructor only loads the shortcut;
 * activate, commit and clear change the registration. A refused registration becomes the alert.
 * The shortcut signal fires only when the value differs, while the alert signal fires on every
 * write.
 */
#include "app/viewmodels/hot_key_manager.h"

#include "app/services/hot_key_error.h"
#include "app/viewmodels/hot_key_settings.h"
#include "core/file_error.h"

namespace tavrin {

HotKeyManager::HotKeyManager(std::shared_ptr<SettingsStore> defaults, std::shared_ptr<HotKeyGrabBackend> backend,
                             std::shared_ptr<MainLoopRuntime> runtime, std::function<void()> action)
    : defaults_(std::move(defaults)),
      controller_(std::move(backend), std::move(runtime), HotKeyController::kWindowHotKeyID, std::move(action)) {
    // A stored disabled flag leaves `shortcut_` empty, so any stored shortcut is ignored.
    if (defaults_->boolValue(kDisabledStorageKey).value_or(false)) return;
    // A missing or unreadable stored value falls back to the default shortcut.
    shortcut_ = HotKeySettings::storedShortcut(*defaults_, kStorageKey).value_or(defaultShortcut());
}

void HotKeyManager::activate() {
    if (!shortcut_) {
        controller_.unregister();
        return;
    }
    try {
        controller_.registerShortcut(*shortcut_);
    } catch (const HotKeyError& error) {
        setAlert(HotKeySettings::unavailableAlert(error));
    }
}

bool HotKeyManager::commit(const HotKeyShortcut& shortcut) {
    // Copied before registering, because registerShortcut unregisters the current shortcut first.
    const std::optional<HotKeyShortcut> previous = shortcut_;
    try {
        controller_.registerShortcut(shortcut);
    } catch (const HotKeyError& error) {
        if (previous) {
            try {
                // Best-effort restore: a second refusal is swallowed, leaving nothing registered
                // while the first error's alert is shown.
                controller_.registerShortcut(*previous);
            } catch (const HotKeyError&) {
            }
        } else {
            controller_.unregister();
        }
        setAlert(HotKeySettings::unavailableAlert(error));
        return false;
    }
    setShortcut(shortcut);
    persist(shortcut);
    return true;
}

void HotKeyManager::persist(const HotKeyShortcut& shortcut) {
    // A settings file that cannot be written leaves the shortcut for this run.
    try {
        // The disabled flag is cleared first; if that write fails, the shortcut is not stored
        // either. A failed storeShortcut is ignored.
        defaults_->setValue(kDisabledStorageKey, false);
    } catch (const FileError&) {
        return;
    }
    HotKeySettings::storeShortcut(*defaults_, kStorageKey, shortcut);
}

void HotKeyManager::clear() {
    controller_.unregister();
    setShortcut(std::nullopt);
    try {
        // A failed write is ignored, so the disabled state may hold for this run only.
        defaults_->setValue(kDisabledStorageKey, true);
    } catch (const FileError&) {
    }
}

void HotKeyManager::dismissAlert() { setAlert(std::nullopt); }

void HotKeyManager::setShortcut(std::optional<HotKeyShortcut> shortcut) {
    if (shortcut == shortcut_) return;
    shortcut_ = std::move(shortcut);
    shortcutChanged_.emit();
}

void HotKeyManager::setAlert(std::optional<AppAlert> alert) {
    alert_ = std::move(alert);
    alertChanged_.emit();
}

}  // namespace tavrin
