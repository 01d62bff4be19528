#pragma once

#include <chrono>
#include <compare>

namespace tavrin {

// A point in time as seconds since 2001-01-01T00:00:00Z, the form every stored
// record uses. The double is kept as read, so a value written back is identical.
class Timestamp {
public:
    static constexpr double kUnixSecondsAtReference = 978307200.0;

    constexpr Timestamp() = default;
    constexpr explicit Timestamp(double secondsSinceReference) : seconds_(secondsSinceReference) {}

    static Timestamp now();
    static Timestamp fromSystemTime(std::chrono::system_clock::time_point time);
    static constexpr Timestamp fromUnixSeconds(double unixSeconds) {
        return Timestamp(unixSeconds - kUnixSecondsAtReference);
    }

    constexpr double secondsSinceReference() const { return seconds_; }
    constexpr double unixSeconds() const { return seconds_ + kUnixSecondsAtReference; }

    friend constexpr auto operator<=>(const Timestamp&, const Timestamp&) = default;

private:
    double seconds_ = 0;
};

}  // namespace tavrin
