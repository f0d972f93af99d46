#include "platform/x11/X11ProcessRunner.h"

#include <cerrno>
#include <string>

namespace nuvek {

bool X11ProcessRunner::isAppleScript(const ProcessRequest& request) {
    return request.executable == osascriptPath;
}

Expected<pid_t> X11ProcessRunner::start(const ProcessRequest& request, ExitHandler onExit) {
    if (isAppleScript(request)) return Error{std::string(noAppleScriptText), ENOENT};
    return real_->start(request, std::move(onExit));
}

Expected<ProcessResult> X11ProcessRunner::run(const ProcessRequest& request,
                                              std::optional<double> timeLimitSeconds) {
    if (isAppleScript(request)) return Error{std::string(noAppleScriptText), ENOENT};
    return real_->run(request, timeLimitSeconds);
}

Expected<pid_t> X11ProcessRunner::startDetached(const ProcessRequest& request) {
    if (isAppleScript(request)) return Error{std::string(noAppleScriptText), ENOENT};
    return real_->startDetached(request);
}

}  // namespace nuvek
