// The notification observations, the helper programs and the keep-awake state sent to the
// sleep-status helper.

#include <cmath>

#include "AppModel.h"
#include "app/AppDelegate.h"
#include "shell/AppDiagnostics.h"
#include "shell/LogValues.h"
#include "shell/NotificationNames.h"

namespace nuvek {

namespace {

// A string_view does not convert to std::string implicitly, hence the explicit copy.
std::string name(std::string_view text) {
    return std::string(text);
}

}  // namespace

// Requests from other processes come through the distributed center, and changes inside this
// process through the local one; the launcher request is heard on both. Each registration lives in
// its own token, which removeNotificationObservers drops at termination. Both centers must be set
// before bootstrap, since they are dereferenced here.
void AppDelegate::registerNotificationObservers() {
    NotificationCenter& local = *services_.notificationCenter;
    NotificationCenter& distributed = *services_.distributedNotificationCenter;
    std::weak_ptr<AppDelegate*> weak = self_;
    // Each observation runs on the main thread and only while the delegate lives.
    auto observe = [weak](std::function<void(AppDelegate&, const Notification&)> body) {
        // The weak handle is locked twice. The first lock is needed to reach the main queue; the
        // second covers a delegate destroyed while the work was waiting there. The closure holds
        // its own copy of the notification, because the reference may be gone by the time it runs.
        return [weak, body = std::move(body)](const Notification& notification) {
            const auto self = weak.lock();
            if (!self) return;
            AppDelegate& delegate = **self;
            delegate.services_.mainQueue->runOnMain([weak, body, notification] {
                if (const auto alive = weak.lock()) body(**alive, notification);
            });
        };
    };
    // Used by the distributed observations only, so the log shows which requests came in from
    // outside.
    auto logReceived = [](const Notification& notification) {
        AppDiagnostics::log("distributed_notification_received", {{"name", notification.name}});
    };

    showWindowObserver_ = distributed.addObserver(
        name(NotificationNames::showWindow),
        observe([logReceived](AppDelegate& delegate, const Notification& notification) {
            logReceived(notification);
            delegate.showWindow();
        }));
    // The local request toggles the panel directly, while the distributed one below goes through
    // perform and the model, as the menu entry does.
    showLauncherObserver_ = local.addObserver(
        name(NotificationNames::showLauncher),
        observe([](AppDelegate& delegate, const Notification&) { delegate.toggleLauncher(); }));
    showLauncherDistributedObserver_ = distributed.addObserver(
        name(NotificationNames::showLauncher),
        observe([logReceived](AppDelegate& delegate, const Notification& notification) {
            logReceived(notification);
            delegate.perform(MenuAction::showLauncher);
        }));
    // This registration and those below it are skipped while their token is active, so calling the
    // method again does not add them twice. The three above are assigned anew on each call.
    if (!showPluginCenterObserver_.isActive()) {
        showPluginCenterObserver_ = distributed.addObserver(
            name(NotificationNames::showPluginCenter),
            observe([logReceived](AppDelegate& delegate, const Notification& notification) {
                logReceived(notification);
                // The module is chosen before the window is shown, so the window opens on the
                // plug-in page.
                delegate.model_.selectedModuleName = std::string(ModuleNames::pluginCenter);
                delegate.showWindow();
            }));
    }
    if (!showSleepManagementObserver_.isActive()) {
        showSleepManagementObserver_ = distributed.addObserver(
            name(NotificationNames::showSleepManagement),
            observe([logReceived](AppDelegate& delegate, const Notification& notification) {
                logReceived(notification);
                delegate.showSleepManagementAction();
            }));
    }
    if (!volumeFeedbackObserver_.isActive()) {
        volumeFeedbackObserver_ =
            local.addObserver(name(NotificationNames::showVolumeFeedback),
                              observe([](AppDelegate& delegate, const Notification& notification) {
                                  delegate.observeVolumeFeedback(notification);
                              }));
    }
    if (!networkSpeedPluginObserver_.isActive()) {
        networkSpeedPluginObserver_ =
            local.addObserver(name(NotificationNames::networkSpeedPluginVisibilityChanged),
                              observe([](AppDelegate& delegate, const Notification&) {
                                  // The notification is only a trigger. The sync reads the wanted
                                  // visibility from the model, so several arriving in a row each
                                  // act on the value current at that moment.
                                  delegate.syncNetworkSpeedStatusItemVisibility();
                              }));
    }
    if (!sleepStatusItemObserver_.isActive()) {
        sleepStatusItemObserver_ =
            local.addObserver(name(NotificationNames::sleepStatusItemChanged),
                              observe([](AppDelegate& delegate, const Notification&) {
                                  delegate.syncSleepStatusItemVisibility();
                              }));
    }
}

// Stops new deliveries. A body already queued on the main queue can still run afterwards, because
// it checks that the delegate lives and not that its token is active.
void AppDelegate::removeNotificationObservers() {
    showWindowObserver_.remove();
    showLauncherDistributedObserver_.remove();
    showLauncherObserver_.remove();
    showPluginCenterObserver_.remove();
    showSleepManagementObserver_.remove();
    networkSpeedPluginObserver_.remove();
    sleepStatusItemObserver_.remove();
    volumeFeedbackObserver_.remove();
}

void AppDelegate::observeVolumeFeedback(const Notification& notification) {
    // Only a finite number is a volume; anything else is ignored.
    const auto volume = notification.userInfo.find("volume");
    if (volume == notification.userInfo.end()) return;
    // get_if gives null when the value is held as another type, so a volume sent as the text "40"
    // is dropped here, as are infinities and NaN.
    const double* percent = std::get_if<double>(&volume->second);
    if (!percent || !std::isfinite(*percent)) return;
    // Stays "unknown" when the source is absent or is not text; a missing source does not stop the
    // volume from being shown.
    std::string source = "unknown";
    if (const auto given = notification.userInfo.find("source");
        given != notification.userInfo.end()) {
        if (const auto* text = std::get_if<std::string>(&given->second)) source = *text;
    }
    // The number is passed on as it came, without a range applied: 140.0 arrives as 140.0.
    flashStatusItemVolume(*percent, source);
}

// ---------------------------------------------------------------- sleep-status helper

void AppDelegate::showSleepManagementAction() {
    AppDiagnostics::log("sleep_status_item_open_sleep_management",
                        {{"active", logvalue::truth(model_.keepAwakeEnabled)},
                         {"status", model_.keepAwakeStatusText.get()}});
    model_.showSleepPanel();
}

// Sends the state held by the model at the moment of the call. The "active" text comes from
// logvalue::truth, the same function the log entries use, so changing its wording for the log also
// changes what the helper receives.
void AppDelegate::publishSleepStatusHelperState() {
    services_.distributedNotificationCenter->post(
        name(NotificationNames::sleepStatusStateChanged),
        UserInfo{{"active", std::string(logvalue::truth(model_.keepAwakeEnabled))},
                 {"status", model_.keepAwakeStatusText.get()}});
}

// Sends the state without starting the helper; syncSleepStatusItemVisibility does the starting.
// Nothing is posted while the item is switched off.
void AppDelegate::updateSleepStatusItem() {
    if (model_.sleepStatusItemVisible.get()) publishSleepStatusHelperState();
}

// Brings the helper in line with the model's setting: it is started, or left running, and sent the
// state when the item should be visible, and stopped otherwise. It may be called repeatedly, since
// startIfNeeded reports a helper that already runs.
void AppDelegate::syncSleepStatusItemVisibility() {
    if (model_.sleepStatusItemVisible.get()) {
        switch (sleepStatusHelper_.startIfNeeded()) {
            case HelperProgram::StartOutcome::alreadyRunning:
                publishSleepStatusHelperState();
                break;
            case HelperProgram::StartOutcome::started:
                // A helper that is still starting may miss the first one.
                publishSleepStatusHelperState();
                // The repeat reads the model when it runs, so a keep-awake change made within the
                // quarter second goes out with its new value.
                services_.mainQueue->after(0.25, weakly([](AppDelegate& delegate) {
                                               delegate.publishSleepStatusHelperState();
                                           }));
                break;
            case HelperProgram::StartOutcome::missing:
            case HelperProgram::StartOutcome::failed:
                break;
        }
        publishSleepStatusHelperState();
    } else {
        sleepStatusHelper_.stop(true);
    }
    // "itemExists" is constant because the delegate holds no status item of its own for sleep;
    // "helperRunning" is the field that tells whether one can be showing.
    AppDiagnostics::log("sleep_status_item_visibility",
                        {{"visible", logvalue::truth(model_.sleepStatusItemVisible)},
                         {"itemExists", "false"},
                         {"helperRunning", logvalue::truth(sleepStatusHelper_.isRunning())},
                         {"active", logvalue::truth(model_.keepAwakeEnabled)},
                         {"status", model_.keepAwakeStatusText.get()}});
}

// ---------------------------------------------------------------- network-speed helper

void AppDelegate::syncNetworkSpeedStatusItemVisibility() {
    // The memory item and the network-speed helper take turns. Switching the plug-in on removes
    // the item before the helper starts, and switching it off stops the helper before the item is
    // built, so the two are not asked for together.
    if (model_.networkSpeedPluginEnabled.get()) {
        removeMemoryStatusItem();
        networkSpeedHelper_.startIfNeeded();
        updateSleepStatusItem();
    } else {
        networkSpeedHelper_.stop(true);
        buildMemoryStatusItem();
        // Samples at once, so the new item need not wait for the next timer tick to get its
        // figures.
        sampleMemoryStatusItem();
    }
    const bool enabled = model_.networkSpeedPluginEnabled;
    // "mode" follows the setting and not the helper's real state. An entry with "native_helper"
    // and a helper that is not running therefore points to a start that did not succeed.
    // "autosaveName" is empty when there is no memory item.
    AppDiagnostics::log(
        "network_speed_status_item_visibility",
        {{"enabled", logvalue::truth(enabled)},
         {"itemExists", logvalue::truth(memoryStatusItem_ != nullptr)},
         {"helperRunning", logvalue::truth(networkSpeedHelper_.isRunning())},
         {"mode", enabled ? "native_helper" : "memory"},
         {"autosaveName", memoryStatusItem_ ? std::string_view(memoryStatusItem_->autosaveName())
                                            : std::string_view()}});
}

}  // namespace nuvek
