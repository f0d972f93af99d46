#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "support/x11/ChildProgram.h"

namespace nuvek::test {

// A real EWMH window manager (openbox) on a test's X server, with a configuration of its own in
// `folder` (one desktop, new windows focused, no session manager); running once it has claimed
// the screen (_NET_SUPPORTING_WM_CHECK). When it cannot start, `skipReason()` says why.
class OpenboxWindowManager {
  public:
    OpenboxWindowManager(const std::string& displayName, const std::filesystem::path& folder);

    bool running() const { return program_ && skipReason_.empty(); }
    const std::string& skipReason() const { return skipReason_; }

  private:
    std::unique_ptr<ChildProgram> program_;
    std::string skipReason_;
};

// Waits in real time, up to `seconds`, for `done`; true when it came.
template <typename Done>
bool waitUntil(Done done, double seconds = 10);

}  // namespace nuvek::test

#include <chrono>
#include <thread>

template <typename Done>
bool nuvek::test::waitUntil(Done done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
