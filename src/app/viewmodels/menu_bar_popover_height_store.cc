#include "app/viewmodels/menu_bar_popover_height_store.h"

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

double clamped(double height) {
    return std::clamp(height, MenuBarPopoverHeightStore::kMinimumHeight, MenuBarPopoverHeightStore::kMaximumHeight);
}

}  // namespace

MenuBarPopoverHeightStore::MenuBarPopoverHeightStore(std::shared_ptr<SettingsStore> defaults)
    : defaults_(std::move(defaults)) {
    auto stored = defaults_->numberValue(kStorageKey);
    height_ = clamped(stored && std::isfinite(*stored) ? *stored : kDefaultHeight);
}

void MenuBarPopoverHeightStore::setHeight(double height) {
    if (!std::isfinite(height)) return;
    const double next = clamped(height);
    if (next == height_) return;
    height_ = next;
    try {
        defaults_->setValue(kStorageKey, next);
    } catch (const std::exception&) {
        // Only the remembering is lost; the popover keeps its new height.
    }
    changed_.emit();
}

}  // namespace tavrin
