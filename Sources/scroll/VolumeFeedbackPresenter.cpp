/*
 * Announces a volume that has been set: it requests the system indicator if available, shows the
 * program's panel if needed, posts the notification and logs the outcome. The application's state
 * is read once at the start, so the panel decision and the log line describe the same moment.
 */
#include "scroll/VolumeFeedbackPresenter.h"

#include <cstdio>
#include <string>

#include "shell/AppDiagnostics.h"
#include "shell/NotificationNames.h"

namespace nuvek {

void VolumeFeedbackPresenter::show(double percent, const SystemVolumeSettingsAlert& alert,
                                   VolumeOverlayHUD& hud, std::string_view source,
                                   NotificationCenter& localCenter, const Workspace& workspace) {
    const RunningApplication self = workspace.currentApplication();
    bool hudShown = true;
    if (alert.isAvailable()) {
        alert.show();
        // With the indicator available, the panel stays away just for an application that is
        // active and not hidden.
        hudShown = !self.isActive || self.isHidden;
    }
    if (hudShown) hud.show(percent);

    localCenter.post(std::string(NotificationNames::showVolumeFeedback),
                     {{"volume", percent}, {"source", std::string(source)}});

    char volume[32];
    // snprintf stops at the buffer's size, so a very large number is cut short rather than written
    // past the end.
    std::snprintf(volume, sizeof volume, "%.1f", percent);
    const auto truth = [](bool value) { return value ? "true" : "false"; };
    AppDiagnostics::log("volume_feedback_presented",
                        {{"source", source},
                         {"systemUI", alert.isAvailable() ? "requested" : "unavailable"},
                         {"hud", truth(hudShown)},
                         {"statusItem", "requested"},
                         {"appActive", truth(self.isActive)},
                         {"appHidden", truth(self.isHidden)},
                         {"volume", volume}});
}

}  // namespace nuvek
