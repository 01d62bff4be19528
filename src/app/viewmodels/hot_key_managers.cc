/*
 * Owns both hot-key managers. The window manager is made on the first activateWindowHotKey; later
 * calls keep the first toggle and only activate it again. The palette manager is built with the
 * object, and each palette activation replaces its handlers before applying its registration.
 */
#include "app/viewmodels/hot_key_managers.h"

namespace tavrin {

HotKeyManagers::HotKeyManagers(std::shared_ptr<SettingsStore> defaults, std::shared_ptr<HotKeyGrabBackend> backend,
                               std::shared_ptr<MainLoopRuntime> runtime, std::shared_ptr<KeyDownMonitors> monitors)
    : defaults_(defaults),
      backend_(backend),
      runtime_(runtime),
      commandPaletteHotKeyManager_(std::move(defaults), std::move(backend), std::move(runtime), std::move(monitors)) {}

void HotKeyManagers::activateWindowHotKey(std::function<void()> toggle) {
    if (!hotKeyManager_) hotKeyManager_ = std::make_unique<HotKeyManager>(defaults_, backend_, runtime_, std::move(toggle));
    hotKeyManager_->activate();
}

void HotKeyManagers::activatePaletteHotKey(std::function<void()> present, std::function<void()> dismiss) {
    commandPaletteHotKeyManager_.presentHandler = std::move(present);
    commandPaletteHotKeyManager_.dismissHandler = std::move(dismiss);
    commandPaletteHotKeyManager_.applyActiveRegistration();
}

void HotKeyManagers::unregisterAll() {
    // Unregisters without clearing, so the shortcut and its settings are kept.
    if (hotKeyManager_) hotKeyManager_->controller().unregister();
    commandPaletteHotKeyManager_.unregisterAll();
}

}  // namespace tavrin
