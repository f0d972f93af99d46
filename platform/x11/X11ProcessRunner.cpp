#include "platform/x11/X11ProcessRunner.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ApplicationFolders.h"

namespace nuvek {

std::optional<Error> X11ProcessRunner::refusal(const ProcessRequest& request) {
    if (request.executable == osascriptPath) return Error{std::string(noAppleScriptText), ENOENT};
    if (request.executable == openPath) return Error{std::string(noOpenText), ENOENT};
    return std::nullopt;
}

Expected<pid_t> X11ProcessRunner::start(const ProcessRequest& request, ExitHandler onExit) {
    if (auto refused = refusal(request)) return *refused;
    return real_->start(request, std::move(onExit));
}

Expected<ProcessResult> X11ProcessRunner::run(const ProcessRequest& request,
                                              std::optional<double> timeLimitSeconds) {
    if (auto refused = refusal(request)) return *refused;
    return real_->run(request, timeLimitSeconds);
}

Expected<pid_t> X11ProcessRunner::startDetached(const ProcessRequest& request) {
    if (request.executable == openPath) return open(request);
    if (auto refused = refusal(request)) return *refused;
    return real_->startDetached(request);
}

Expected<pid_t> X11ProcessRunner::open(const ProcessRequest& request) const {
    const auto& arguments = request.arguments;
    std::optional<std::filesystem::path> entry;
    if (applications_ && arguments.size() == 2 && arguments[0] == "-b") {
        entry = applications_->urlForApplication(arguments[1]);
        if (!entry) return Error{std::string(noEntryText) + arguments[1], ENOENT};
    } else if (applications_ && arguments.size() == 1 &&
               arguments[0].ends_with(ApplicationFolders::desktopEntryExtension)) {
        entry = arguments[0];
    }
    if (!entry) return Error{std::string(noOpenText), ENOENT};
    // The desktop's entries launch before they return. Were the completion ever to come later,
    // from another thread, the launch is under way and counts as started.
    struct Outcome {
        std::mutex mutex;
        std::optional<Expected<RunningApplication>> launched;  // guarded by mutex
    };
    const auto outcome = std::make_shared<Outcome>();
    applications_->openApplication(*entry, OpenConfiguration{},
                                   [outcome](Expected<RunningApplication> launched) {
                                       const std::lock_guard lock(outcome->mutex);
                                       outcome->launched.emplace(std::move(launched));
                                   });
    const std::lock_guard lock(outcome->mutex);
    if (!outcome->launched) return 0;
    if (!*outcome->launched) return outcome->launched->error();
    return static_cast<pid_t>((*outcome->launched)->processIdentifier);
}

}  // namespace nuvek
