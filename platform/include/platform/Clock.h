#pragma once

#include <chrono>
#include <cstdint>

namespace nuvek {

// Uptime measures spans (debounces, retries, log stamps); the wall clock is only for stored
// dates. Uptime is counted in whole nanoseconds so that comparisons such as "strictly less than
// 0.12 s" are exact on virtual time.
class Clock {
  public:
    using WallTime = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;

    virtual std::int64_t uptimeNanos() const = 0;
    virtual WallTime now() const = 0;

    double uptime() const { return static_cast<double>(uptimeNanos()) / 1e9; }
};

constexpr std::int64_t secondsToNanos(double seconds) {
    return static_cast<std::int64_t>(seconds * 1e9 + (seconds >= 0 ? 0.5 : -0.5));
}

}  // namespace nuvek
