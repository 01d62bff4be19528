#pragma once

#include <memory>

#include "app/services/hot_key_grab_backend.h"
#include "app/viewmodels/app_hot_keys.h"
#include "app/viewmodels/command_palette_hot_key_manager.h"
#include "app/viewmodels/hot_key_manager.h"
#include "app/viewmodels/key_down_monitors.h"

namespace tavrin {

// The delegate's two hot keys: the show/hide-window key (made when it is
// first activated, with the delegate's toggle as its action) and the palette
// key. Main loop only.
class HotKeyManagers : public AppHotKeys {
public:
    HotKeyManagers(std::shared_ptr<SettingsStore> defaults, std::shared_ptr<HotKeyGrabBackend> backend,
                   std::shared_ptr<MainLoopRuntime> runtime, std::shared_ptr<KeyDownMonitors> monitors);

    // Absent until activated.
    HotKeyManager* hotKeyManager() { return hotKeyManager_.get(); }
    CommandPaletteHotKeyManager& commandPaletteHotKeyManager() { return commandPaletteHotKeyManager_; }

    void activateWindowHotKey(std::function<void()> toggle) override;
    void activatePaletteHotKey(std::function<void()> present, std::function<void()> dismiss) override;
    bool isPalettePresented() const override { return commandPaletteHotKeyManager_.isPresented(); }
    void setPalettePresented(bool presented) override { commandPaletteHotKeyManager_.setPresented(presented); }
    void dismissPalette() override { commandPaletteHotKeyManager_.dismiss(); }
    void unregisterAll() override;

private:
    std::shared_ptr<SettingsStore> defaults_;
    std::shared_ptr<HotKeyGrabBackend> backend_;
    std::shared_ptr<MainLoopRuntime> runtime_;
    std::unique_ptr<HotKeyManager> hotKeyManager_;
    CommandPaletteHotKeyManager commandPaletteHotKeyManager_;
};

}  // namespace tavrin
