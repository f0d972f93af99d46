#pragma once

#include "platform/Sleeper.h"

namespace nuvek {

// Real sleeps (nanosleep, resumed after signals until the span has passed).
class ThreadSleeper final : public Sleeper {
  public:
    void sleep(double seconds) override;
};

}  // namespace nuvek
