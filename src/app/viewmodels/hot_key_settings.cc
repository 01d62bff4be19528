/*
 * Reads and writes a shortcut as JSON under a settings key, and builds the alert for a refused
 * registration.
 */
#include "app/viewmodels/hot_key_settings.h"

#include "core/file_error.h"

namespace tavrin::HotKeySettings {

std::optional<HotKeyShortcut> storedShortcut(const SettingsStore& store, const std::string& key) {
    const auto stored = store.value(key);
    if (!stored) return std::nullopt;
    return HotKeyShortcut::fromJson(*stored);
}

bool storeShortcut(SettingsStore& store, const std::string& key, const HotKeyShortcut& shortcut) {
    try {
        store.setValue(key, shortcut.toJson());
        return true;
    } catch (const FileError&) {
        return false;
    }
}

// The title is always the fixed one; the message is the error's `what()` text.
AppAlert unavailableAlert(const std::exception& error) { return AppAlert(kUnavailableTitle, error.what()); }

}  // namespace tavrin::HotKeySettings
