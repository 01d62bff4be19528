#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <sigc++/signal.h>

#include "app/viewmodels/main_loop_runtime.h"
#include "app/viewmodels/observed.h"
#include "core/settings_store.h"

namespace tavrin {

// The status item's popover height, remembered under "menuBarPopoverHeight":
// read once (420 when absent or not a number, clamped to 280...720, never
// written back), and stored again when `setHeight` changes it. A drag calls
// `setHeight` on every motion, so the height changes in memory at once while
// the file is written at most once per 250 ms, the last value always (at the
// latest 250 ms after the last change, and by `flush`). Without a runtime
// every change is written at once. Main loop only.
class MenuBarPopoverHeightStore {
public:
    static constexpr const char* kStorageKey = "menuBarPopoverHeight";
    static constexpr double kDefaultHeight = 420;
    static constexpr double kMinimumHeight = 280;
    static constexpr double kMaximumHeight = 720;
    static constexpr std::chrono::milliseconds kWriteInterval{250};

    explicit MenuBarPopoverHeightStore(std::shared_ptr<SettingsStore> defaults,
                                       std::shared_ptr<MainLoopRuntime> runtime = {});
    // Writes what is still pending.
    ~MenuBarPopoverHeightStore();
    MenuBarPopoverHeightStore(const MenuBarPopoverHeightStore&) = delete;
    MenuBarPopoverHeightStore& operator=(const MenuBarPopoverHeightStore&) = delete;

    double height() const { return height_.get(); }
    // A direct assignment: taken as it is, neither clamped nor stored;
    // notifies only a change.
    void assignHeight(double height) { height_.set(height); }
    // Clamps; a changed height notifies and is stored. A failed write keeps
    // the new height for this run.
    void setHeight(double height);
    // Writes a pending height now (at quit).
    void flush();

    sigc::signal<void()>& signalChanged() { return height_.signalChanged(); }

private:
    void scheduleWrite();
    void write();

    std::shared_ptr<SettingsStore> defaults_;
    std::shared_ptr<MainLoopRuntime> runtime_;
    Observed<double> height_;
    std::optional<double> written_;  // what the file holds, as far as we know
    std::optional<std::chrono::nanoseconds> lastWrite_;
    std::optional<MainLoopRuntime::TimerID> pendingWrite_;
};

}  // namespace tavrin
