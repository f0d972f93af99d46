#pragma once

#include <thread>

namespace nuvek {

// Readies, on threads of their own, what the main thread would otherwise build in the middle of
// start-up or of the main window's first frame: Qt's font database (fontconfig's configuration
// and the list of installed fonts) and the image-format plugins; ICU's collation and
// character-break data, which the window switcher and the phrase expander load when they are made;
// and the two threads of Qt's global pool, across which the first frame's large fills are spread.
// All are process-wide and guarded by their owners' locks, so the main thread simply finds them
// ready, or waits for the rest. Made after the application object; ends (joins) before it goes.
class StartupWarmUp {
  public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

  private:
    std::thread fonts_;
    std::thread textAndThreads_;
};

}  // namespace nuvek
