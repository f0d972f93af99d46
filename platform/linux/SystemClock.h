#pragma once

#include "platform/Clock.h"

namespace nuvek {

// The machine's monotonic clock (time since boot, not counting suspension) and the wall clock.
class SystemClock final : public Clock {
  public:
    std::int64_t uptimeNanos() const override;
    WallTime now() const override { return std::chrono::system_clock::now(); }
};

}  // namespace nuvek
