/*
 * Owns the palette's toggle shortcut. Shortcut and scope are loaded from the settings store at
 * construction. At most one trigger is active at a time: a global registration through a lazily
 * made HotKeyController, or a local key-down monitor. applyActiveRegistration tears both down
 * before installing the one for the current scope, and recording suspends both until commit. The
 * presented, recording and shortcut setters notify only on a real change, while setAlert always
 * notifies.
 */
#include "app/viewmodels/command_palette_hot_key_manager.h"

#include "app/services/hot_key_error.h"
#include "app/viewmodels/hot_key_settings.h"
#include "core/file_error.h"

namespace tavrin {

// A missing stored shortcut falls back to defaultShortcut(), and any other stored scope text
// leaves scope_ at its initial value. Nothing is registered here; that waits for
// applyActiveRegistration.
CommandPaletteHotKeyManager::CommandPaletteHotKeyManager(std::shared_ptr<SettingsStore> defaults,
                                                         std::shared_ptr<HotKeyGrabBackend> backend,
                                                         std::shared_ptr<MainLoopRuntime> runtime,
                                                         std::shared_ptr<KeyDownMonitors> monitors)
    : defaults_(std::move(defaults)),
      backend_(std::move(backend)),
      runtime_(std::move(runtime)),
      monitors_(std::move(monitors)),
      shortcut_(HotKeySettings::storedShortcut(*defaults_, kShortcutStorageKey).value_or(defaultShortcut())) {
    // Only the exact raw text of the window-only scope selects it.
    if (defaults_->stringValue(kScopeStorageKey) == rawValue(CommandPaletteHotKeyScope::windowOnly)) {
        scope_ = CommandPaletteHotKeyScope::windowOnly;
    }
}

// Removed here because the monitor's callback captures this.
CommandPaletteHotKeyManager::~CommandPaletteHotKeyManager() { removeLocalMonitor(); }

// Made on first use; every later call returns the same controller, whose callback toggles the
// palette.
HotKeyController& CommandPaletteHotKeyManager::globalController() {
    if (!globalController_) {
        // The controller dies with the manager and drops its pending presses.
        globalController_ = std::make_unique<HotKeyController>(backend_, runtime_, HotKeyController::kPaletteHotKeyID,
                                                               [this] { toggle(); });
    }
    return *globalController_;
}

// Both triggers are removed first, so a change of scope never leaves the old one active. While
// recording, neither is installed, so typing the current shortcut does not toggle the palette.
void CommandPaletteHotKeyManager::applyActiveRegistration() {
    removeLocalMonitor();
    globalController().unregister();
    if (isRecording_) return;
    if (scope_ == CommandPaletteHotKeyScope::global) {
        try {
            globalController().registerShortcut(shortcut_);
        } catch (const HotKeyError&) {
            // Without an alert: the palette has no hot key until a registration succeeds.
        }
    } else {
        installLocalMonitor();
    }
}

// Reached both from the global controller and from the local monitor.
void CommandPaletteHotKeyManager::toggle() {
    if (isPresented_) {
        dismiss();
    } else {
        present();
    }
}

// The state is set before the handler runs, so the handler already sees the palette as presented.
void CommandPaletteHotKeyManager::present() {
    setPresented(true);
    if (presentHandler) presentHandler();
}

void CommandPaletteHotKeyManager::dismiss() {
    setPresented(false);
    if (dismissHandler) dismissHandler();
}

// Tears down both triggers so that the keys pressed while recording reach the recorder instead of
// toggling the palette.
void CommandPaletteHotKeyManager::beginRecording() {
    setRecording(true);
    removeLocalMonitor();
    globalController().unregister();
}

// The new shortcut is stored before registration is tried. If the global registration throws, the
// previous shortcut is restored in memory and in storage, registered again through
// applyActiveRegistration, and an alert is set; the answer is then false. The window-only scope
// only installs a monitor and always answers true.
bool CommandPaletteHotKeyManager::commit(const HotKeyShortcut& shortcut) {
    const HotKeyShortcut previous = shortcut_;
    setShortcut(shortcut);
    HotKeySettings::storeShortcut(*defaults_, kShortcutStorageKey, shortcut);
    setRecording(false);
    if (scope_ == CommandPaletteHotKeyScope::windowOnly) {
        installLocalMonitor();
        return true;
    }
    try {
        globalController().registerShortcut(shortcut);
    } catch (const HotKeyError& error) {
        setShortcut(previous);
        HotKeySettings::storeShortcut(*defaults_, kShortcutStorageKey, previous);
        applyActiveRegistration();
        setAlert(HotKeySettings::unavailableAlert(error));
        return false;
    }
    return true;
}

// Setting the current scope does nothing. Listeners are notified before the store is written, and
// the triggers are rebuilt even if the write fails.
void CommandPaletteHotKeyManager::setScope(CommandPaletteHotKeyScope scope) {
    if (scope == scope_) return;
    scope_ = scope;
    scopeChanged_.emit();
    try {
        defaults_->setValue(kScopeStorageKey, std::string(rawValue(scope)));
    } catch (const FileError&) {
        // The scope then holds for this run only.
    }
    applyActiveRegistration();
}

void CommandPaletteHotKeyManager::unregisterAll() {
    removeLocalMonitor();
    globalController().unregister();
}

// The guard keeps a second monitor from being added on top of the first.
void CommandPaletteHotKeyManager::installLocalMonitor() {
    if (localMonitor_) return;
    localMonitor_ = monitors_->addKeyDownMonitor([this](const HotKeyEvent& event) { return handleLocalKeyDown(event); });
}

void CommandPaletteHotKeyManager::removeLocalMonitor() {
    // exchange clears the member before the monitor is removed, so a second call finds nothing to
    // remove.
    if (auto monitor = std::exchange(localMonitor_, std::nullopt)) monitors_->removeKeyDownMonitor(*monitor);
}

// Modifier flags are masked to their device-independent bits and must equal the stored value
// exactly, so a press with an extra modifier does not match. Answers whether the press toggled the
// palette.
bool CommandPaletteHotKeyManager::handleLocalKeyDown(const HotKeyEvent& event) {
    if (isRecording_) return false;
    const bool matches = event.keyCode == shortcut_.keyCode &&
                         (event.modifierFlags & HotKeyShortcut::kDeviceIndependentMask) == shortcut_.modifierRawValue;
    if (!matches) return false;
    toggle();
    return true;
}

void CommandPaletteHotKeyManager::setPresented(bool presented) {
    if (presented == isPresented_) return;
    isPresented_ = presented;
    presentedChanged_.emit();
}

void CommandPaletteHotKeyManager::setRecording(bool recording) {
    if (recording == isRecording_) return;
    isRecording_ = recording;
    recordingChanged_.emit();
}

void CommandPaletteHotKeyManager::dismissAlert() { setAlert(std::nullopt); }

void CommandPaletteHotKeyManager::setShortcut(const HotKeyShortcut& shortcut) {
    if (shortcut == shortcut_) return;
    shortcut_ = shortcut;
    shortcutChanged_.emit();
}

// Notifies even when the alert is unchanged, so dismissing while no alert is shown still notifies.
void CommandPaletteHotKeyManager::setAlert(std::optional<AppAlert> alert) {
    alert_ = std::move(alert);
    alertChanged_.emit();
}

}  // namespace tavrin
