#pragma once

#include <memory>

#include <sigc++/signal.h>

#include "core/settings_store.h"

namespace tavrin {

// The status item's popover height, remembered under "menuBarPopoverHeight"
// (420 when absent or not a number), always within 280...720. Main loop only.
class MenuBarPopoverHeightStore {
public:
    static constexpr const char* kStorageKey = "menuBarPopoverHeight";
    static constexpr double kDefaultHeight = 420;
    static constexpr double kMinimumHeight = 280;
    static constexpr double kMaximumHeight = 720;

    explicit MenuBarPopoverHeightStore(std::shared_ptr<SettingsStore> defaults);

    double height() const { return height_; }
    // Clamps; stores and writes only a changed value. A failed write keeps the
    // new height for this run.
    void setHeight(double height);

    sigc::signal<void()>& signalChanged() { return changed_; }

private:
    std::shared_ptr<SettingsStore> defaults_;
    double height_;
    sigc::signal<void()> changed_;
};

}  // namespace tavrin
