#pragma once

// Placeholder: the part of the settings model the shell uses, until the real
// settings model is built; delete this file with it.

#include <functional>
#include <memory>

#include "core/settings_store.h"

namespace tavrin {

// Placeholder. "showMenuBarIcon" (true unless a stored Boolean says
// otherwise) and the status item's visibility handler.
class AppSettings {
public:
    static constexpr const char* kShowMenuBarIconKey = "showMenuBarIcon";

    explicit AppSettings(std::shared_ptr<SettingsStore> defaults) : defaults_(std::move(defaults)) {
        showMenuBarIcon_ = defaults_->boolValue(kShowMenuBarIconKey).value_or(true);
    }

    bool showMenuBarIcon() const { return showMenuBarIcon_; }
    void setShowMenuBarIcon(bool show) {
        if (show == showMenuBarIcon_) return;
        showMenuBarIcon_ = show;
        defaults_->setValue(kShowMenuBarIconKey, show);
        if (menuBarVisibilityHandler_) menuBarVisibilityHandler_(show);
    }
    // Replaces the handler and calls it at once with the current value.
    void setMenuBarVisibilityHandler(std::function<void(bool)> handler) {
        menuBarVisibilityHandler_ = std::move(handler);
        if (menuBarVisibilityHandler_) menuBarVisibilityHandler_(showMenuBarIcon_);
    }

private:
    std::shared_ptr<SettingsStore> defaults_;
    bool showMenuBarIcon_ = true;
    std::function<void(bool)> menuBarVisibilityHandler_;
};

}  // namespace tavrin
