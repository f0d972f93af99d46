#include "hotkeys/engine/EventTapThreadEnd.h"

namespace nuvek {

void endEventTapThread(const std::shared_ptr<EventTap>& tap, const std::shared_ptr<RunLoop>& loop,
                       std::thread& thread) {
    if (tap) tap->setEnabled(false);
    if (loop) loop->stop();
    if (thread.joinable()) thread.join();
    if (tap) {
        // The thread may have enabled the tap, or re-enabled it, after the first disable.
        tap->setEnabled(false);
        tap->invalidate();
    }
}

}  // namespace nuvek
