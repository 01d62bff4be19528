/*
 * Reads the system clock into a Timestamp, truncated to whole microseconds and turned into Unix
 * seconds before shifting to the reference.
 */
#include "core/timestamp.h"

namespace tavrin {

Timestamp Timestamp::now() { return fromSystemTime(std::chrono::system_clock::now()); }

Timestamp Timestamp::fromSystemTime(std::chrono::system_clock::time_point time) {
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    return fromUnixSeconds(static_cast<double>(micros) / 1e6);
}

}  // namespace tavrin
