/*
 * Posts work to the main queue and drops it if the loop stops before its turn.
 */
#include "hotkeys/engine/MainQueueRunLoop.h"

namespace nuvek {

bool MainQueueRunLoop::perform(Work work) {
    if (isStopped()) return false;
    mainQueue_.async([stopped = stopped_, work = std::move(work)] {
        if (!stopped->load(std::memory_order_acquire)) work();
    });
    return true;
}

}  // namespace nuvek
