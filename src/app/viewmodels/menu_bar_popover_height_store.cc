/*
 * Holds the popover height in memory and throttles its storage. The constructor reads the stored
 * number once. `setHeight` clamps the value, notifies, and asks `scheduleWrite` either to write at
 * once or to post a single timer for the rest of the interval. `write` records the time and skips
 * a value the file already holds.
 */
#include "app/viewmodels/menu_bar_popover_height_store.h"

#include <algorithm>
#include <cmath>

namespace tavrin {
namespace {

double clamped(double height) {
    return std::clamp(height, MenuBarPopoverHeightStore::kMinimumHeight, MenuBarPopoverHeightStore::kMaximumHeight);
}

}  // namespace

MenuBarPopoverHeightStore::MenuBarPopoverHeightStore(std::shared_ptr<SettingsStore> defaults,
                                                     std::shared_ptr<MainLoopRuntime> runtime)
    : defaults_(std::move(defaults)), runtime_(std::move(runtime)) {
    auto stored = defaults_->numberValue(kStorageKey);
    // A non-finite stored number counts as absent: the default 420 is used and `written_` stays
    // empty, so the first real change is stored.
    if (stored && !std::isfinite(*stored)) stored.reset();
    written_ = stored;
    height_.set(clamped(stored.value_or(kDefaultHeight)));
}

MenuBarPopoverHeightStore::~MenuBarPopoverHeightStore() { flush(); }

void MenuBarPopoverHeightStore::setHeight(double height) {
    // NaN is dropped here because std::clamp would pass it through unchanged; infinities clamp to
    // 280 or 720.
    if (std::isnan(height)) return;
    const double next = clamped(height);
    if (next == height_.get()) return;
    height_.set(next);
    scheduleWrite();
}

void MenuBarPopoverHeightStore::flush() {
    if (!pendingWrite_) return;
    runtime_->cancelTimer(*pendingWrite_);
    pendingWrite_.reset();
    write();
}

void MenuBarPopoverHeightStore::scheduleWrite() {
    if (!runtime_) {
        write();
        return;
    }
    if (pendingWrite_) return;  // it will write the latest height
    const auto now = runtime_->uptime();
    // Example: last write at 1000 ms and a change at 1100 ms gives a timer after 1000 + 250 - 1100
    // = 150 ms, which writes whatever height is current then.
    if (!lastWrite_ || now - *lastWrite_ >= kWriteInterval) {
        write();
        return;
    }
    pendingWrite_ = runtime_->postAfter(*lastWrite_ + kWriteInterval - now, [this] {
        pendingWrite_.reset();
        write();
    });
}

void MenuBarPopoverHeightStore::write() {
    // The time is recorded even when the value is already stored, so the interval counts from the
    // last attempt.
    if (runtime_) lastWrite_ = runtime_->uptime();
    const double height = height_.get();
    if (written_ == height) return;
    try {
        defaults_->setValue(kStorageKey, height);
        written_ = height;
    } catch (const std::exception&) {
        // Only the remembering is lost; the popover keeps its new height.
    }
}

}  // namespace tavrin
