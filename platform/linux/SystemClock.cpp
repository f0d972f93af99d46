/*
 * Flattens the monotonic clock's seconds and nanoseconds into one count, widened before
 * multiplying.
 */
#include "platform/linux/SystemClock.h"

#include <time.h>

namespace nuvek {

std::int64_t SystemClock::uptimeNanos() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace nuvek
