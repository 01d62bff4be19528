#pragma once

#include <chrono>
#include <functional>

namespace tavrin::testing {

// Iterates the default GLib main context until `condition` holds (checked
// after each round of pending events) or `timeout` passes.
bool runDefaultContextUntil(const std::function<bool()>& condition,
                            std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace tavrin::testing
