#pragma once

#include <memory>
#include <string_view>

#include "platform/ProcessRunner.h"

namespace nuvek {

// Child processes on an X11 desktop: real ones, except that AppleScript does not exist here.
// "/usr/bin/osascript" fails to start at once, without a process, so that every caller's own
// fallback (Accessibility, activation) runs and nothing waits for a script.
class X11ProcessRunner final : public ProcessRunner {
  public:
    static constexpr std::string_view osascriptPath = "/usr/bin/osascript";
    static constexpr std::string_view noAppleScriptText = "这个桌面上没有 AppleScript。";

    explicit X11ProcessRunner(std::shared_ptr<ProcessRunner> real) : real_(std::move(real)) {}

    Expected<pid_t> start(const ProcessRequest& request, ExitHandler onExit) override;
    Expected<ProcessResult> run(const ProcessRequest& request,
                                std::optional<double> timeLimitSeconds) override;
    Expected<pid_t> startDetached(const ProcessRequest& request) override;

  private:
    static bool isAppleScript(const ProcessRequest& request);

    std::shared_ptr<ProcessRunner> real_;
};

}  // namespace nuvek
