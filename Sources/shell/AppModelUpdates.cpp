#include <chrono>
#include <cmath>

#include "AppModel.h"

namespace nuvek {

namespace {

constexpr std::string_view kUnknownBuild = "0";

double secondsSince1970(Clock::WallTime time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

// The updater's completion, moved to the main queue. It holds the model weakly: a model released
// while the request ran ignores the late result. The hand-off is asynchronous even when the
// updater answers within the call, so the result is always handled on a later turn, after the
// command that asked for it has returned.
template <class Result, class Handle>
std::function<void(Result)> onMainQueue(const std::shared_ptr<AppModel*>& self,
                                        std::shared_ptr<MainQueue> queue, Handle handle) {
    return [weakModel = std::weak_ptr<AppModel*>(self), queue = std::move(queue),
            handle = std::move(handle)](Result result) {
        if (weakModel.expired()) return;
        queue->async([weakModel, handle, result = std::move(result)] {
            if (auto model = weakModel.lock()) handle(**model, result);
        });
    };
}

}  // namespace

// ---------------------------------------------------------------- texts of the version row

const PlistValue::Dictionary& AppModel::mainBundleInfo() const {
    if (!mainBundleInfo_) {
        auto bundle = env_.bundles->read(env_.mainBundlePath);
        mainBundleInfo_ = bundle ? std::move(bundle->info) : PlistValue::Dictionary{};
    }
    return *mainBundleInfo_;
}

std::string AppModel::appVersionText() const {
    const ApplicationBundle bundle{env_.mainBundlePath, mainBundleInfo()};
    return "v" + bundle.string("CFBundleShortVersionString").value_or("0.0.0") + " (" +
           bundle.string("CFBundleVersion").value_or(std::string(kUnknownBuild)) + ")";
}

std::int64_t AppModel::currentBuildNumber() const {
    const ApplicationBundle bundle{env_.mainBundlePath, mainBundleInfo()};
    const auto build = bundle.string("CFBundleVersion");
    return build ? decimalBuildNumber(*build) : 0;
}

std::string AppModel::updateLatestVersionText() const {
    return updateServerVersionText;
}

std::string AppModel::updatePrimaryActionTitle() const {
    if (isUpdateBusy) return "处理中";
    return latestUpdate->has_value() ? "更新并重启" : "检查更新";
}

std::string AppModel::updatePrimaryActionIcon() const {
    return latestUpdate->has_value() ? "square.and.arrow.down" : "arrow.clockwise";
}

// ---------------------------------------------------------------- commands

void AppModel::runPrimaryUpdateAction() {
    if (latestUpdate->has_value()) {
        installLatestUpdate();
    } else {
        checkForUpdates(true);
    }
}

void AppModel::checkForUpdates() {
    checkForUpdates(true);
}

void AppModel::checkForUpdatesIfNeeded() {
    if (isUpdateBusy) return;
    const Clock::WallTime now = env_.clock->now();
    const double nowSeconds = secondsSince1970(now);

    std::optional<double> lastSeconds;
    if (lastAutomaticUpdateCheckAt) {
        lastSeconds = secondsSince1970(*lastAutomaticUpdateCheckAt);
    } else {
        const double stored =
            env_.defaults->doubleValue(lastAutomaticUpdateCheckDefaultsKey).valueOr(0);
        // A value no clock can produce (not finite) would hold the check off for ever: it counts
        // as never checked, and the check below overwrites it.
        if (std::isfinite(stored) && stored > 0) lastSeconds = stored;
    }
    // A negative span means the clock was set back: still too soon, until the clock has passed
    // the recorded time by the whole interval.
    if (lastSeconds && nowSeconds - *lastSeconds < automaticUpdateCheckInterval) return;

    // Recorded when the check starts, so a failing server is not asked again at every start.
    lastAutomaticUpdateCheckAt = now;
    env_.defaults->set(lastAutomaticUpdateCheckDefaultsKey, PlistValue(nowSeconds));
    checkForUpdates(false);
}

void AppModel::checkForUpdates(bool announcesResult) {
    if (isUpdateBusy) return;
    isUpdateBusy = true;
    stagedUpdate.reset();
    latestUpdate = std::nullopt;
    updateServerVersionText = std::string("检查中");
    updateStatusText = std::string("正在检查更新...");
    env_.updater->checkForUpdate(onMainQueue<Expected<AppUpdateManifest>>(
        selfReference_, env_.mainQueue,
        [announcesResult](AppModel& model, const Expected<AppUpdateManifest>& result) {
            model.finishUpdateCheck(result, announcesResult);
        }));
}

void AppModel::finishUpdateCheck(const Expected<AppUpdateManifest>& result, bool announcesResult) {
    isUpdateBusy = false;
    if (!result) {
        const std::string& description = result.error().description;
        updateServerVersionText = std::string("检查失败");
        updateStatusText = description;
        if (announcesResult) statusMessage = "检查更新失败：" + description;
        return;
    }
    const AppUpdateManifest& manifest = *result;
    const std::string displayVersion = manifest.displayVersion();
    updateServerVersionText = displayVersion;
    if (manifest.buildNumber() > currentBuildNumber()) {
        latestUpdate = manifest;
        updateStatusText = "发现新版 " + displayVersion + "。";
        // Also after an automatic check: a newer build is the one result worth interrupting for.
        statusMessage = "发现新版 " + displayVersion + "，可一键更新。";
        return;
    }
    latestUpdate = std::nullopt;
    updateStatusText = std::string("已是最新版。");
    if (announcesResult) statusMessage = std::string("当前已是最新版。");
}

void AppModel::installLatestUpdate() {
    if (isUpdateBusy) return;
    if (!latestUpdate->has_value()) {
        checkForUpdates(true);
        return;
    }
    const AppUpdateManifest manifest = **latestUpdate;
    isUpdateBusy = true;
    updateStatusText = "正在下载并校验 " + manifest.displayVersion() + "...";
    statusMessage = std::string("正在下载更新包...");
    env_.updater->downloadAndStage(
        manifest, onMainQueue<Expected<StagedAppUpdate>>(
                      selfReference_, env_.mainQueue,
                      [](AppModel& model, const Expected<StagedAppUpdate>& result) {
                          model.finishUpdateStaging(result);
                      }));
}

void AppModel::finishUpdateStaging(const Expected<StagedAppUpdate>& result) {
    if (!result) {
        // latestUpdate stays: the button offers the installation again.
        isUpdateBusy = false;
        updateStatusText = result.error().description;
        statusMessage = "更新失败：" + result.error().description;
        return;
    }
    stagedUpdate = *result;
    updateStatusText = std::string("更新包已验证，正在重启安装...");
    statusMessage = std::string("更新包已验证，App 将重启完成安装。");
    const Status launched = env_.updater->launchInstaller(*stagedUpdate);
    if (!launched) {
        isUpdateBusy = false;
        updateStatusText = launched.error().description;
        statusMessage = "启动更新安装失败：" + launched.error().description;
        return;
    }
    // The installer waits for this process to end before it replaces the bundle; until then
    // every update command stays blocked (isUpdateBusy remains true).
    if (terminateHandler) terminateHandler();
}

}  // namespace nuvek
