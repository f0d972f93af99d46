/*
 * Each switch goes through one shared setter, which updates the published field, stores the value
 * under the switch's key, posts one common notification and sets the status message. The public
 * setters differ only in field, key and text.
 */
#include "AppModelInternals.h"
#include "shell/NotificationNames.h"

// The network-speed plug-in's switches. Loading them runs in start().

namespace nuvek {

void AppModel::setNetworkSpeedSwitch(Published<bool>& field, std::string_view key, bool value,
                                     std::string status) {
    // No comparison with the old value: setting it again repeats every step.
    field = value;
    // Field and stored value are both written before the notification goes out, so an observer
    // reading either one finds the new state.
    env_.defaults->set(key, PlistValue(value));
    env_.notificationCenter->post(
        std::string(NotificationNames::networkSpeedPluginVisibilityChanged));
    statusMessage = std::move(status);
}

void AppModel::setNetworkSpeedPluginEnabled(bool enabled) {
    setNetworkSpeedSwitch(
        networkSpeedPluginEnabled, "networkSpeedPluginEnabledV1", enabled,
        enabled ? "网速显示插件已开启：菜单栏显示下载和上传速度。" : "网速显示插件已关闭。");
}

void AppModel::setNetworkSpeedShowMemory(bool show) {
    setNetworkSpeedSwitch(networkSpeedShowMemory, "networkSpeedShowMemoryV1", show,
                          "网速显示选项已更新。");
}

void AppModel::setNetworkSpeedShowCPU(bool show) {
    setNetworkSpeedSwitch(networkSpeedShowCPU, "networkSpeedShowCPUV1", show,
                          "网速显示选项已更新。");
}

void AppModel::setNetworkSpeedShowGPU(bool show) {
    setNetworkSpeedSwitch(networkSpeedShowGPU, "networkSpeedShowGPUV1", show,
                          "网速显示选项已更新。");
}

}  // namespace nuvek
