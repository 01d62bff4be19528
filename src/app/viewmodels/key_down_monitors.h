#pragma once

#include <cstdint>
#include <functional>

#include "app/models/hot_key_event.h"

namespace tavrin {

// Application-wide key-down monitors: each sees every key press in the
// application's windows before the focused widget does. Main loop only.
class KeyDownMonitors {
public:
    using MonitorID = std::uint64_t;
    // True consumes the press: nothing else sees it.
    using Handler = std::function<bool(const HotKeyEvent&)>;

    virtual ~KeyDownMonitors() = default;
    virtual MonitorID addKeyDownMonitor(Handler handler) = 0;
    virtual void removeKeyDownMonitor(MonitorID monitor) = 0;
};

}  // namespace tavrin
