/*
 * Blocks the calling thread for a given number of seconds.
 */
#include "platform/linux/ThreadSleeper.h"

#include <time.h>

#include <cerrno>
#include <cmath>

namespace nuvek {

void ThreadSleeper::sleep(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) return;
    timespec remaining{};
    remaining.tv_sec = static_cast<time_t>(seconds);
    remaining.tv_nsec = static_cast<long>((seconds - static_cast<double>(remaining.tv_sec)) * 1e9);
    // An interrupted call writes the unslept time into remaining, so the next round sleeps only
    // that.
    while (::nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

}  // namespace nuvek
