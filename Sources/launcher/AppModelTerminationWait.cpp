#include <algorithm>
#include <chrono>

#include "AppModel.h"

// The uninstaller's wait for applications to quit. It blocks the main thread by design: the
// uninstall must not go on while the application may still write to its bundle.

namespace nuvek {

namespace {

constexpr double kPollInterval = 0.05;
constexpr std::int64_t kPollIntervalNanos = secondsToNanos(kPollInterval);

}  // namespace

bool AppModel::waitForTermination(const std::vector<RunningApplication>& applications,
                                  double timeout) const {
    if (!(timeout > 0)) return false;
    const Clock& clock = *env_.clock;
    // The wall clock decides; uptime caps it, so that a clock set back while waiting cannot
    // hold the main thread past the time-out.
    const Clock::WallTime wallDeadline =
        clock.now() + std::chrono::duration_cast<Clock::WallTime::duration>(
                          std::chrono::duration<double>(timeout));
    const std::int64_t uptimeDeadline = clock.uptimeNanos() + secondsToNanos(timeout);
    const auto ended = [this](const RunningApplication& application) {
        const auto fresh = env_.workspace->runningApplication(application.processIdentifier);
        return !fresh || fresh->isTerminated;
    };
    // No more looks than pauses fit in the time-out: a sleeper that returns at once (the null
    // one) must not turn the wait into a spin, nor an endless one on a clock that stands still.
    std::int64_t looksLeft =
        (secondsToNanos(timeout) + kPollIntervalNanos - 1) / kPollIntervalNanos;
    while (looksLeft-- > 0 && clock.now() < wallDeadline && clock.uptimeNanos() < uptimeDeadline) {
        if (std::all_of(applications.begin(), applications.end(), ended)) return true;
        env_.sleeper->sleep(kPollInterval);
    }
    return false;
}

}  // namespace nuvek
