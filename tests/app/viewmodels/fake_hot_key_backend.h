#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "app/services/hot_key_error.h"
#include "app/services/hot_key_grab_backend.h"
#include "app/viewmodels/key_down_monitors.h"

namespace tavrin::testing {

// Grabs kept in a table; the test presses them, refuses combinations, or
// takes the display away.
class FakeHotKeyBackend : public HotKeyGrabBackend {
public:
    struct Grab {
        HotKeyShortcut shortcut;
        std::uint32_t hotKeyID;
    };

    GrabID registerHotKey(const HotKeyShortcut& shortcut, std::uint32_t hotKeyID) override {
        // Counts before the refusal check, so `registrations` includes refused attempts; nothing
        // is stored for a refused code.
        ++registrations;
        for (const auto& refused : refusedKeyCodes) {
            if (refused == shortcut.keyCode) throw HotKeyError::registration(10);
        }
        const GrabID id = nextGrab_++;
        grabs_.emplace(id, Grab{shortcut, hotKeyID});
        return id;
    }
    void unregisterHotKey(GrabID grab) override { grabs_.erase(grab); }

    // Presses the key of a grab holding this shortcut; false when none holds it.
    bool press(const HotKeyShortcut& shortcut) {
        for (const auto& [id, grab] : grabs_) {
            if (grab.shortcut.keyCode == shortcut.keyCode && grab.shortcut.modifierRawValue == shortcut.modifierRawValue) {
                // A matching grab reports true even when the base dispatch finds no handler.
                return dispatchPress(grab.hotKeyID) || true;
            }
        }
        return false;
    }
    // Skips the grab table and returns whatever the base dispatch reports, so it can show whether
    // a handler is still installed.
    bool pressID(std::uint32_t hotKeyID) { return dispatchPress(hotKeyID); }

    std::vector<Grab> grabs() const {
        std::vector<Grab> all;
        for (const auto& [id, grab] : grabs_) all.push_back(grab);
        return all;
    }
    // Returns the shortcut of the first grab with this id, in grab-id order.
    std::optional<HotKeyShortcut> grabbed(std::uint32_t hotKeyID) const {
        for (const auto& [id, grab] : grabs_) {
            if (grab.hotKeyID == hotKeyID) return grab.shortcut;
        }
        return std::nullopt;
    }

    std::set<std::uint32_t> refusedKeyCodes;
    bool noDisplay = false;
    int registrations = 0;

protected:
    void checkHandlersCanBeInstalled() override {
        if (noDisplay) throw HotKeyError::eventHandlerWithoutDisplay();
    }

private:
    std::map<GrabID, Grab> grabs_;
    GrabID nextGrab_ = 1;
};

// Key-down monitors the test feeds with presses.
class FakeKeyDownMonitors : public KeyDownMonitors {
public:
    MonitorID addKeyDownMonitor(Handler handler) override {
        const MonitorID id = next_++;
        monitors_.emplace(id, std::move(handler));
        return id;
    }
    void removeKeyDownMonitor(MonitorID monitor) override { monitors_.erase(monitor); }

    // True when a monitor consumed the press.
    bool press(const HotKeyEvent& event) {
        // Map order is addition order, so the earliest monitor is asked first, and the first to
        // return true stops the rest.
        for (auto& [id, handler] : monitors_) {
            if (handler(event)) return true;
        }
        return false;
    }
    std::size_t count() const { return monitors_.size(); }

private:
    std::map<MonitorID, Handler> monitors_;
    MonitorID next_ = 1;
};

}  // namespace tavrin::testing
