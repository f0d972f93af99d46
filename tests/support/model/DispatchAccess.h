#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AppModelInternals.h"

namespace nuvek {

// Reaches what the model keeps to itself: the dispatch with any trigger context, and the marks
// and timer that other subsystems set, and the uninstaller's wait for applications to quit.
struct AppModelTestAccess {
    static void perform(AppModel& model, const ShortcutItem& item, HotkeyTriggerContext context) {
        model.perform(item, context);
    }
    // The launcher and the sleep hot key mark a rule before they start its recording.
    static void markEnableAfterRecording(AppModel& model, const std::string& id) {
        model.enableAfterRecordingItemIDs.insert(id);
    }
    static bool isMarkedEnableAfterRecording(const AppModel& model, const std::string& id) {
        return model.enableAfterRecordingItemIDs.count(id) != 0;
    }
    static bool waitForTermination(const AppModel& model,
                                   const std::vector<RunningApplication>& applications,
                                   double timeout) {
        return model.waitForTermination(applications, timeout);
    }
    static void startSystemMonitorTimer(AppModel& model, std::function<void()> tick) {
        model.systemMonitorTimer =
            ScopedWorkItem(model.env_.mainQueue->every(1.0, std::move(tick)));
    }
};

}  // namespace nuvek
