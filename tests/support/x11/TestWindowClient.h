#pragma once

#include <xcb/xcb.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/x11/ChildProgram.h"

namespace nuvek::test {

// The window-test client program (tests/x11/fixtures/WindowClient.cc) started on a display with
// its windows: ready once the window manager lists every one of them as a client of its
// process.
class TestWindowClient {
  public:
    struct Options {
        std::string wmClass = "NuvekTestClient";
        std::vector<std::string> titles{"Window"};
        int width = 480;
        int height = 320;
        bool fixedSize = false;
    };

    // `program`: the client executable; `folder`: where its ready mark goes.
    TestWindowClient(const std::filesystem::path& program, const std::string& displayName,
                     const std::filesystem::path& folder, const Options& options);

    // Waited for at most 15 s.
    bool ready() const { return ready_; }
    pid_t pid() const { return program_->pid(); }
    // Its managed windows, in the order the manager lists them (mapping order).
    const std::vector<xcb_window_t>& windows() const { return windows_; }
    bool ended() { return program_->ended(); }
    void stop() { program_->stop(); }

  private:
    std::unique_ptr<ChildProgram> program_;
    std::vector<xcb_window_t> windows_;
    bool ready_ = false;
};

}  // namespace nuvek::test
