#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "shell/AppUpdating.h"

namespace nuvek::test {

// An updater whose answers the test gives: requests wait until the test finishes them (as a
// real updater answers later from its own thread), or fail within the call when told to (as a
// real one does for faults found before any network access). It records what it was asked.
class ScriptedUpdater final : public AppUpdating {
  public:
    void checkForUpdate(CheckCompletion completion) override {
        ++checks;
        if (failsWithinCall) return completion(*failsWithinCall);
        pendingChecks_.push_back(std::move(completion));
    }
    void downloadAndStage(const AppUpdateManifest& manifest, StageCompletion completion) override {
        stagedManifests.push_back(manifest);
        if (failsWithinCall) return completion(*failsWithinCall);
        pendingStages_.push_back(std::move(completion));
    }
    Status launchInstaller(const StagedAppUpdate& update) override {
        launched.push_back(update);
        return installerResult;
    }

    // Answers the oldest waiting request; false when none waits.
    bool finishCheck(Expected<AppUpdateManifest> result) {
        return finish(pendingChecks_, std::move(result));
    }
    bool finishStage(Expected<StagedAppUpdate> result) {
        return finish(pendingStages_, std::move(result));
    }
    std::size_t waitingChecks() const { return pendingChecks_.size(); }
    std::size_t waitingStages() const { return pendingStages_.size(); }

    std::optional<Error> failsWithinCall;
    Status installerResult = Status::ok();
    int checks = 0;
    std::vector<AppUpdateManifest> stagedManifests;
    std::vector<StagedAppUpdate> launched;

  private:
    template <class Completion, class Result>
    static bool finish(std::vector<Completion>& pending, Result result) {
        if (pending.empty()) return false;
        Completion completion = std::move(pending.front());
        pending.erase(pending.begin());
        completion(std::move(result));
        return true;
    }

    std::vector<CheckCompletion> pendingChecks_;
    std::vector<StageCompletion> pendingStages_;
};

}  // namespace nuvek::test
