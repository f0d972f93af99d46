#pragma once

#include <string_view>

#include "platform/NotificationCenter.h"
#include "platform/Workspace.h"
#include "scroll/SystemVolumeSettingsAlert.h"
#include "scroll/VolumeOverlayHUD.h"

namespace nuvek {

// The feedback after the volume was set: the system's indicator where there is one, the own
// panel where there is none or where it would not be seen (this application inactive or
// hidden), and the notification on which the status item flashes the volume. Main thread.
struct VolumeFeedbackPresenter {
    static void show(double percent, const SystemVolumeSettingsAlert& alert, VolumeOverlayHUD& hud,
                     std::string_view source, NotificationCenter& localCenter,
                     const Workspace& workspace);
};

}  // namespace nuvek
