#pragma once

#include <memory>
#include <thread>

#include "platform/EventTap.h"
#include "platform/RunLoop.h"

namespace nuvek {

// Ends a tap that runs on a thread of its own, once the caller has taken the tap and its loop
// out of its state under its own lock. The thread touches its owner, so it has ended before this
// returns; a thread that has not stored its loop yet finds its tap gone and ends by itself.
void endEventTapThread(const std::shared_ptr<EventTap>& tap, const std::shared_ptr<RunLoop>& loop,
                       std::thread& thread);

}  // namespace nuvek
