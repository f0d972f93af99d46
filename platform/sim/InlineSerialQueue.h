#pragma once

#include "platform/SerialQueue.h"

namespace nuvek {

// Runs submitted work at once on the submitting thread: background work becomes synchronous in
// tests that do not care about the hand-off.
class InlineSerialQueue final : public SerialQueue {
  public:
    void async(Work work) override { work(); }
};

}  // namespace nuvek
