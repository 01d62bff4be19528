/*
 * Registers one grab and one event handler with the backend for a single hot-key id. The handler
 * ignores presses of other ids. For its own id it posts the action to the main loop through a weak
 * pointer, so the action does not run once the controller is gone.
 */
#include "app/viewmodels/hot_key_controller.h"

#include "app/services/hot_key_error.h"

namespace tavrin {

HotKeyController::HotKeyController(std::shared_ptr<HotKeyGrabBackend> backend, std::shared_ptr<MainLoopRuntime> runtime,
                                   std::uint32_t hotKeyID, std::function<void()> action)
    : backend_(std::move(backend)),
      runtime_(std::move(runtime)),
      hotKeyID_(hotKeyID),
      action_(std::make_shared<std::function<void()>>(std::move(action))) {}

HotKeyController::~HotKeyController() { unregister(); }

void HotKeyController::registerShortcut(const HotKeyShortcut& shortcut) {
    // Drops any earlier grab and handler first, so one controller never holds two registrations.
    unregister();
    std::weak_ptr<std::function<void()>> action = action_;
    // The handler reads `hotKeyID_` through `this`; unregister, which the destructor calls,
    // removes it.
    eventHandlerReference_ = backend_->installHandler([this, action, runtime = runtime_](std::uint32_t pressed) {
        if (pressed != hotKeyID_) return false;
        runtime->postToMain([action] {
            if (auto run = action.lock()) (*run)();
        });
        return true;
    });
    try {
        hotKeyReference_ = backend_->registerHotKey(shortcut, hotKeyID_);
    } catch (const HotKeyError&) {
        // A refused grab also removes the handler just installed before the error is rethrown.
        unregister();
        throw;
    }
}

void HotKeyController::unregister() {
    if (auto grab = std::exchange(hotKeyReference_, std::nullopt)) backend_->unregisterHotKey(*grab);
    if (auto handler = std::exchange(eventHandlerReference_, std::nullopt)) backend_->removeHandler(*handler);
}

}  // namespace tavrin
