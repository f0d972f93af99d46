#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ProcessRunner.h"
#include "platform/sim/SimDesktop.h"

namespace nuvek {

// What the simulated desktop makes of the AppleScript texts the program sends through
// osascript: activating an application (by bundle identifier, then System Events setting the
// process frontmost), placing the largest window of a process through System Events, and
// closing the active tab of an application's front window. Any other text is an error, so that a
// test notices a script it did not expect. The texts are read by a small line scanner.
class SimAppleScript {
  public:
    explicit SimAppleScript(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    // Runs the script on the desktop; the result is what osascript would exit with.
    ProcessResult run(std::string_view script) const;

  private:
    ProcessResult activate(std::string_view bundleID) const;
    ProcessResult placeWindow(std::string_view script) const;
    ProcessResult closeTab(std::string_view name) const;

    std::shared_ptr<SimDesktop> desktop_;
};

}  // namespace nuvek
