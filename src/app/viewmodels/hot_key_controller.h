#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/models/hot_key_shortcut.h"
#include "app/services/hot_key_grab_backend.h"
#include "app/viewmodels/main_loop_runtime.h"

namespace tavrin {

// One global shortcut and what a press of it runs. The action runs as a later
// main-loop task, never inside the backend's event handling, and not at all
// once the controller is gone. Main loop only.
class HotKeyController {
public:
    static constexpr std::uint32_t kWindowHotKeyID = 1;
    static constexpr std::uint32_t kPaletteHotKeyID = 2;

    HotKeyController(std::shared_ptr<HotKeyGrabBackend> backend, std::shared_ptr<MainLoopRuntime> runtime,
                     std::uint32_t hotKeyID, std::function<void()> action);
    ~HotKeyController();
    HotKeyController(const HotKeyController&) = delete;
    HotKeyController& operator=(const HotKeyController&) = delete;

    // Replaces this controller's registration; throws HotKeyError, leaving
    // nothing registered.
    void registerShortcut(const HotKeyShortcut& shortcut);
    // Safe when nothing is registered.
    void unregister();

    bool isRegistered() const { return hotKeyReference_.has_value(); }
    std::uint32_t hotKeyID() const { return hotKeyID_; }
    HotKeyGrabBackend& backend() const { return *backend_; }

private:
    std::shared_ptr<HotKeyGrabBackend> backend_;
    std::shared_ptr<MainLoopRuntime> runtime_;
    std::uint32_t hotKeyID_;
    // Shared with the posted tasks, which hold it weakly.
    std::shared_ptr<std::function<void()>> action_;
    std::optional<HotKeyGrabBackend::GrabID> hotKeyReference_;
    std::optional<HotKeyGrabBackend::HandlerID> eventHandlerReference_;
};

}  // namespace tavrin
