#pragma once

#include <exception>
#include <optional>
#include <string>

#include "app/models/app_alert.h"
#include "app/models/hot_key_shortcut.h"
#include "core/settings_store.h"

namespace tavrin {

// What both hot-key managers share about settings and failures.
namespace HotKeySettings {

inline constexpr const char* kUnavailableTitle = "Shortcut Unavailable";

// The shortcut stored under `key`; none when absent or not a shortcut.
std::optional<HotKeyShortcut> storedShortcut(const SettingsStore& store, const std::string& key);

// Writes the shortcut under `key`; false when the settings could not be
// written (the shortcut then holds for this run only).
bool storeShortcut(SettingsStore& store, const std::string& key, const HotKeyShortcut& shortcut);

// The alert for a refused registration: its text is the error's.
AppAlert unavailableAlert(const std::exception& error);

}  // namespace HotKeySettings

}  // namespace tavrin
