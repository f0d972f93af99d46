#pragma once

#include <optional>

namespace nuvek {

// How an open-app rule treats an application that runs: toggle hides it when it is in front
// and brings it forward otherwise; activate-only never hides.
enum class OpenAppTriggerMode : int {
    toggle = 0,
    activateOnly = 1,
};

inline std::optional<OpenAppTriggerMode> openAppTriggerModeFromRaw(int raw) {
    switch (raw) {
        case 0:
            return OpenAppTriggerMode::toggle;
        case 1:
            return OpenAppTriggerMode::activateOnly;
        default:
            return std::nullopt;
    }
}

}  // namespace nuvek
