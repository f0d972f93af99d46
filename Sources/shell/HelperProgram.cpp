/*
 * Launches a helper executable through the process runner and tracks it as a pid paired with a
 * shared `ended` flag. The exit handler sets that flag at once and leaves clearing the record to a
 * main-queue job, so isRunning() can turn false while pid() still answers with the old id. Each
 * launch first passes through stop(true), which drops the old record and asks leftover copies to
 * end.
 */
#include "shell/HelperProgram.h"

#include <unistd.h>

#include "shell/AppDiagnostics.h"

namespace nuvek {

HelperProgram::HelperProgram(std::string executableName, std::string eventPrefix, Services services)
    : executableName_(std::move(executableName)),
      eventPrefix_(std::move(eventPrefix)),
      services_(std::move(services)) {}

HelperProgram::~HelperProgram() = default;

std::optional<std::filesystem::path> HelperProgram::executableURL() const {
    if (services_.executableFolder.empty()) return std::nullopt;
    return services_.executableFolder / executableName_;
}

bool HelperProgram::isRunning() const {
    return process_ && !process_->ended->load();
}

std::optional<pid_t> HelperProgram::pid() const {
    if (!process_) return std::nullopt;
    return process_->pid;
}

HelperProgram::StartOutcome HelperProgram::startIfNeeded() {
    if (isRunning()) return StartOutcome::alreadyRunning;
    // An ended process may still be recorded here, its cleanup job not yet run; stop() then drops
    // the record without signalling that pid.
    stop(true);

    const auto url = executableURL();
    if (!url || ::access(url->c_str(), X_OK) != 0) {
        AppDiagnostics::log(eventPrefix_ + "_helper_missing", {{"name", executableName_}});
        return StartOutcome::missing;
    }

    ProcessRequest request;
    request.executable = url->string();
    // A helper runs as long as we do; whatever it prints is not kept.
    request.discardOutput = true;
    request.extraEnvironment.emplace(std::string(parentPidVariable),
                                     std::to_string(services_.parentPid));
    // Each start gets a flag of its own, and the pointer doubles as the identity of that process:
    // the queued job compares pointers, since a pid can be reused.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::weak_ptr<HelperProgram*> weakSelf = self_;
    std::weak_ptr<MainQueue> weakQueue = services_.mainQueue;
    auto started =
        services_.runner->start(request, [ended, weakSelf, weakQueue](const ProcessResult&) {
            // The handler shares ownership of the flag, so this store is valid even after the
            // helper object is gone.
            ended->store(true);
            const auto queue = weakQueue.lock();
            if (!queue) return;
            queue->async([ended, weakSelf] {
                const auto self = weakSelf.lock();
                if (!self) return;
                HelperProgram& helper = **self;
                // Only this very process is forgotten; a newer one started since stays.
                if (helper.process_ && helper.process_->ended == ended) helper.process_.reset();
            });
        });
    if (!started) {
        AppDiagnostics::log(eventPrefix_ + "_helper_failed",
                            {{"error", started.error().description}, {"path", url->string()}});
        return StartOutcome::failed;
    }
    // If the process has already exited and its handler has run, `ended` is true and this record
    // reads as not running.
    process_ = Running{*started, ended};
    AppDiagnostics::log(eventPrefix_ + "_helper_started",
                        {{"pid", std::to_string(*started)}, {"name", executableName_}});
    return StartOutcome::started;
}

void HelperProgram::stop(bool killStale) {
    // The check keeps a signal from going to a pid whose exit was already reported, which the
    // system may have given to another process.
    if (isRunning()) terminate(process_->pid);
    process_.reset();
    if (!killStale) return;
    if (const auto url = executableURL()) {
        for (const pid_t stale : services_.processes->copiesOf(*url)) terminate(stale);
    }
}

void HelperProgram::terminate(pid_t pid) {
    if (services_.processes->terminate(pid)) return;
    AppDiagnostics::log(eventPrefix_ + "_helper_terminate_failed", {{"pid", std::to_string(pid)}});
}

}  // namespace nuvek
