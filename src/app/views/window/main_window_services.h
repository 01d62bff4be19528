#pragma once

#include <memory>
#include <string>

#include "app/shell/application_event_monitor.h"
#include "app/viewmodels/app_settings.h"
#include "app/viewmodels/command_list_model.h"
#include "app/viewmodels/command_palette_hot_key_manager.h"
#include "app/viewmodels/hot_key_manager.h"
#include "app/viewmodels/main_loop_runtime.h"
#include "app/viewmodels/observed_settings_store.h"
#include "app/viewmodels/update_controller.h"

namespace tavrin {

// The application's objects the main window shows or hands on; each
// outlives the window.
struct MainWindowServices {
    std::shared_ptr<CommandListModel> model;
    std::shared_ptr<AppSettings> settings;
    UpdateController& updateController;
    HotKeyManager& hotKeyManager;
    CommandPaletteHotKeyManager& commandPaletteHotKeyManager;
    // The settings the window stores ("workspaceData", its layout and order).
    std::shared_ptr<ObservedSettingsStore> defaults;
    std::shared_ptr<MainLoopRuntime> runtime;
    std::shared_ptr<ApplicationEventMonitor> eventMonitor;
    std::string appVersion;
};

}  // namespace tavrin
