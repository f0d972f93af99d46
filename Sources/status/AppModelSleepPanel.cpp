#include <algorithm>

#include "AppModelInternals.h"
#include "shell/NotificationNames.h"

// The sleep panel request and the end of a keep-awake session, as the rest of the model needs
// them before the keep-awake subsystem exists.

namespace nuvek {

void AppModel::showSleepPanel() {
    selectedModuleName = std::string(ModuleNames::pluginCenter);
    if (presentWindowHandler) presentWindowHandler();
    sleepPanelRequestID = *sleepPanelRequestID + 1;
    statusMessage = "已打开睡眠面板。";
}

void AppModel::stopKeepAwake(bool resetStatus) {
    keepAwakeTimer.cancel();
    keepAwakeUserActivityTimer.cancel();
    // No power assertion is taken yet, so there is none to release.
    keepAwakeUserActivityID.reset();
    keepAwakeEndDate.reset();
    keepAwakeActivity.reset();
    keepAwakeEnabled = false;
    keepAwakeStatusText = std::string("未开启");
    env_.notificationCenter->post(std::string(NotificationNames::sleepStatusItemChanged));
    if (resetStatus) statusMessage = "永不睡眠已关闭。";
}

void AppModel::loadKeepAwakeSettings() {
    if (auto preventDisplaySleep = env_.defaults->boolValue("keepAwakePreventDisplaySleep")) {
        keepAwakePreventDisplaySleep = *preventDisplaySleep;
    }
    const auto hours = env_.defaults->integerValue("keepAwakeCustomHours").valueOr(0);
    keepAwakeCustomHours =
        hours == 0 ? 3 : static_cast<int>(std::clamp<std::int64_t>(hours, 1, 12));
}

bool AppModel::boolDefaultingTrue(std::string_view key) const {
    return env_.defaults->boolValue(key).valueOr(true);
}

}  // namespace nuvek
