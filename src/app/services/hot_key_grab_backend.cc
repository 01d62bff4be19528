/*
 * Keeps the press handlers keyed by increasing ids and offers each press to them in that order
 * until one returns true.
 */
#include "app/services/hot_key_grab_backend.h"

#include <vector>

namespace tavrin {

HotKeyGrabBackend::HandlerID HotKeyGrabBackend::installHandler(PressHandler handler) {
    // Runs before an id is taken, so a refused install consumes no id and leaves the map
    // unchanged.
    checkHandlersCanBeInstalled();
    // Ids are never reused, so a stale id passed to removeHandler erases nothing.
    const HandlerID id = nextHandler_++;
    handlers_.emplace(id, std::move(handler));
    return id;
}

void HotKeyGrabBackend::removeHandler(HandlerID handler) { handlers_.erase(handler); }

bool HotKeyGrabBackend::dispatchPress(std::uint32_t hotKeyID) {
    // A handler may install or remove handlers: walk a copy of the ids.
    std::vector<HandlerID> ids;
    for (const auto& entry : handlers_) ids.push_back(entry.first);
    for (const HandlerID id : ids) {
        const auto found = handlers_.find(id);
        if (found == handlers_.end()) continue;
        // A copy, so the handler can remove itself while it runs without destroying the function
        // being called.
        const PressHandler handler = found->second;
        if (handler(hotKeyID)) return true;
    }
    return false;
}

}  // namespace tavrin
