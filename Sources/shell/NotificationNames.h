#pragma once

#include <string_view>

namespace nuvek {

// The notifications the program posts and observes, named once for the model and the shell.
struct NotificationNames {
    // distributed
    static constexpr std::string_view showWindow = "cn.vorn.nuvek.hotkeys.showWindow";
    static constexpr std::string_view showPluginCenter = "cn.vorn.nuvek.hotkeys.showPluginCenter";
    static constexpr std::string_view showSleepManagement =
        "cn.vorn.nuvek.hotkeys.showSleepManagement";
    static constexpr std::string_view sleepStatusStateChanged =
        "cn.vorn.nuvek.hotkeys.sleepStatusStateChanged";
    // local, and also observed on the distributed centre
    static constexpr std::string_view showLauncher = "cn.vorn.nuvek.hotkeys.showLauncher";
    // local
    static constexpr std::string_view showVolumeFeedback =
        "cn.vorn.nuvek.hotkeys.showVolumeFeedback";
    static constexpr std::string_view networkSpeedPluginVisibilityChanged =
        "cn.vorn.nuvek.hotkeys.networkSpeedPluginVisibilityChanged";
    static constexpr std::string_view sleepStatusItemChanged =
        "cn.vorn.nuvek.hotkeys.sleepStatusItemChanged";
};

}  // namespace nuvek
