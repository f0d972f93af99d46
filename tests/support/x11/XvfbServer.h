#pragma once

#include <sys/types.h>

#include <string>

namespace nuvek::test {

// A private X server for one test: Xvfb on a display number it picks itself (-displayfd), so
// that tests running side by side never meet; stopped and waited for at the end. When it cannot
// start, `skipReason()` says why and the test skips with that text.
class XvfbServer {
  public:
    // One screen of 1024 by 768 pixels.
    XvfbServer();
    XvfbServer(int width, int height);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& skipReason() const { return skipReason_; }
    // ":N", for DISPLAY and xcb_connect.
    const std::string& displayName() const { return displayName_; }

  private:
    pid_t pid_ = 0;
    std::string displayName_;
    std::string skipReason_;
};

}  // namespace nuvek::test
