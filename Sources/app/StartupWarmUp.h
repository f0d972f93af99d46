#pragma once

#include <thread>

namespace nuvek {

// Readies, on a thread of its own, what the main window's first frame would otherwise build on
// the main thread in the middle of that frame: Qt's font database (fontconfig's configuration and
// the list of installed fonts) and the index of image-format plugins. Both are process-wide and
// guarded by Qt's own locks, so the main thread simply finds them ready, or waits for the rest.
// Made after the application object; ends (joins) before it goes.
class StartupWarmUp {
  public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

  private:
    std::thread thread_;
};

}  // namespace nuvek
