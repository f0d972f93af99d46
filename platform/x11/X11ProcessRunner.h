#pragma once

#include <memory>
#include <string_view>

#include "platform/ProcessRunner.h"
#include "platform/x11/X11ApplicationEntries.h"

namespace nuvek {

// Child processes on an X11 desktop: real ones, except for the two macOS programs callers name.
//
// "/usr/bin/osascript" (AppleScript) does not exist here: it fails to start at once, without a
// process, so that every caller's own fallback (Accessibility, activation) runs and nothing
// waits for a script.
//
// "/usr/bin/open" is never run: on Linux that path is another program, if any (Debian's kbd
// installs openvt there). Its application forms become the desktop's own launching: "-b <id>"
// launches the desktop entry of that id, "<file>.desktop" that entry, both through
// `applications`. Anything else fails at once, with a reason a person can read.
class X11ProcessRunner final : public ProcessRunner {
  public:
    static constexpr std::string_view osascriptPath = "/usr/bin/osascript";
    static constexpr std::string_view openPath = "/usr/bin/open";
    static constexpr std::string_view noAppleScriptText = "这个桌面上没有 AppleScript。";
    static constexpr std::string_view noOpenText = "这个桌面上没有 open 命令。";
    static constexpr std::string_view noEntryText = "找不到这个 App 的应用入口：";

    explicit X11ProcessRunner(std::shared_ptr<ProcessRunner> real,
                              std::shared_ptr<X11ApplicationEntries> applications = nullptr)
        : real_(std::move(real)), applications_(std::move(applications)) {}

    Expected<pid_t> start(const ProcessRequest& request, ExitHandler onExit) override;
    Expected<ProcessResult> run(const ProcessRequest& request,
                                std::optional<double> timeLimitSeconds) override;
    Expected<pid_t> startDetached(const ProcessRequest& request) override;

  private:
    // Why the request may not run as asked; nothing for an ordinary program.
    static std::optional<Error> refusal(const ProcessRequest& request);
    // The "open" request carried out by launching a desktop entry.
    Expected<pid_t> open(const ProcessRequest& request) const;

    std::shared_ptr<ProcessRunner> real_;
    std::shared_ptr<X11ApplicationEntries> applications_;
};

}  // namespace nuvek
