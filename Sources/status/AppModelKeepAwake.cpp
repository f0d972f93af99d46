/*
 * Runs a keep-awake session from start to stop. The session's state is the enabled flag, an
 * optional end date, the held activity with its possible failure, and the declared user activity;
 * the timers and the status text are derived from these. Starting or changing a setting therefore
 * updates the state first, then the timers, then the text, and only then posts the notification.
 * The tick ends a timed session, while the renewal repeats the user activity and retries a refused
 * sleep block.
 */
#include <algorithm>
#include <chrono>
#include <cmath>

#include "AppModelInternals.h"
#include "shell/AppDiagnostics.h"
#include "shell/NotificationNames.h"

// Keep-awake sessions: the held activity that keeps the system from idle sleep, the declared
// user activity that keeps the display awake, the 1 s tick of a timed session and the 30 s
// renewal, and the sleep panel's request.

namespace nuvek {

namespace {

constexpr std::string_view displayReason = "云杉工坊：永不睡眠并保持屏幕亮起。";
constexpr std::string_view systemReason = "云杉工坊：永不睡眠。";
constexpr std::string_view userActivityName = "云杉工坊：不锁屏 / 不进屏保。";
constexpr double tickInterval = 1.0;
constexpr double renewalInterval = 30.0;

// Expects a count of zero or more. From one hour up the seconds are dropped: 3725 gives 1 小时 2 分,
// while 125 gives 2 分 5 秒 and 59 gives 59 秒.
std::string remainingText(std::int64_t seconds) {
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds % 3600 / 60;
    const std::int64_t rest = seconds % 60;
    if (seconds > 3599) {
        return "剩余 " + std::to_string(hours) + " 小时 " + std::to_string(minutes) + " 分";
    }
    // Hours have already returned above, so the remainder here equals the full count.
    if (seconds % 3600 > 59) {
        return "剩余 " + std::to_string(minutes) + " 分 " + std::to_string(rest) + " 秒";
    }
    return "剩余 " + std::to_string(rest) + " 秒";
}

}  // namespace

// A value below 1 starts a session without an end. Starting during a running session replaces its
// end date, activity and timers.
void AppModel::startKeepAwake(int minutes) {
    keepAwakeEndDate.reset();
    if (minutes >= 1) keepAwakeEndDate = env_.clock->now() + std::chrono::minutes(minutes);
    keepAwakeEnabled = true;
    // Cleared so that each newly started session can log one failure.
    keepAwakeFailureLogged_ = false;
    applyKeepAwakeActivity();
    startKeepAwakeTimers();
    refreshKeepAwakeStatusText();
    env_.notificationCenter->post(std::string(NotificationNames::sleepStatusItemChanged));
    // Quotes the status text, which must have been refreshed by now.
    statusMessage = keepAwakeEndDate ? "永不睡眠已开启：" + *keepAwakeStatusText + "。"
                                     : std::string("永不睡眠已开启：无限期。");
    // Comes last so that a refused sleep block replaces the success message just set.
    reportKeepAwakeSleepBlockFailure();
}

void AppModel::startKeepAwakeCustomHours() {
    startKeepAwake(*keepAwakeCustomHours * 60);
}

// Needs the display setting to be up to date. It replaces only the activity and its recorded
// failure; text, timers and notification are left to the callers.
void AppModel::applyKeepAwakeActivity() {
    // The old activity ends before the new one begins.
    keepAwakeActivity.reset();
    const bool display = *keepAwakePreventDisplaySleep;
    keepAwakeActivity = env_.processActivities->begin(
        display ? ProcessActivities::userInitiated | ProcessActivities::idleDisplaySleepDisabled
                : ProcessActivities::userInitiated,
        std::string(display ? displayReason : systemReason));
    keepAwakeSleepBlockFailure_ = keepAwakeActivity->failure();
}

// Rebuilds both timers from the current state, so it must run after the end date, the enabled flag
// and the activity's failure are settled. The callbacks hold only a weak reference and do nothing
// once it has expired.
void AppModel::startKeepAwakeTimers() {
    const std::weak_ptr<AppModel*> weakModel = selfReference_;
    keepAwakeTimer.cancel();
    // A session without an end has nothing to count down, so it gets no tick.
    if (keepAwakeEndDate) {
        keepAwakeTimer = ScopedWorkItem(env_.mainQueue->every(tickInterval, [weakModel] {
            if (const auto model = weakModel.lock()) (*model)->tickKeepAwake();
        }));
    }
    keepAwakeUserActivityTimer.cancel();
    const bool display = *keepAwakeEnabled && *keepAwakePreventDisplaySleep;
    if (display) {
        // The first declaration is made at once, because the repeating timer covers only the later
        // ones.
        declareKeepAwakeUserActivity();
    } else if (keepAwakeUserActivityID) {
        // Reached when the display may sleep again while an earlier declaration is still held.
        env_.powerAssertions->release(*keepAwakeUserActivityID);
        keepAwakeUserActivityID.reset();
    }
    // The renewal also asks again for a sleep block the system refused, so that a session does
    // not stay unprotected once the system can grant it.
    if (display || (*keepAwakeEnabled && keepAwakeSleepBlockFailure_)) {
        keepAwakeUserActivityTimer =
            ScopedWorkItem(env_.mainQueue->every(renewalInterval, [weakModel] {
                if (const auto model = weakModel.lock()) (*model)->renewKeepAwake();
            }));
    }
}

void AppModel::tickKeepAwake() {
    // The end is judged by the clock, not by counting ticks, so late or missed ticks do not
    // lengthen the session beyond the next one that runs.
    if (keepAwakeEndDate && env_.clock->now() >= *keepAwakeEndDate) {
        stopKeepAwake(true);
        // Replaces the general closing message that stopKeepAwake(true) has just set.
        statusMessage = "永不睡眠已到时，已恢复系统睡眠。";
        return;
    }
    refreshKeepAwakeStatusText();
    env_.notificationCenter->post(std::string(NotificationNames::sleepStatusItemChanged));
}

void AppModel::renewKeepAwake() {
    if (*keepAwakeEnabled && keepAwakeSleepBlockFailure_) {
        // Taken before the retry, which overwrites the failure this line is built from.
        const std::string warning = keepAwakeFailureLine();
        applyKeepAwakeActivity();
        if (!keepAwakeSleepBlockFailure_) {
            refreshKeepAwakeStatusText();
            env_.notificationCenter->post(std::string(NotificationNames::sleepStatusItemChanged));
            // The message changes only if the warning is still showing, so a newer message from
            // elsewhere is kept.
            if (*statusMessage == warning) statusMessage = "永不睡眠已能阻止系统睡眠。";
            AppDiagnostics::log("keep_awake_sleep_block_restored", {});
            // With display sleep allowed, the timer existed only for the retry and has no more
            // work. Otherwise it goes on renewing the user activity.
            if (!*keepAwakePreventDisplaySleep) keepAwakeUserActivityTimer.cancel();
        }
    }
    declareKeepAwakeUserActivity();
}

void AppModel::declareKeepAwakeUserActivity() {
    // Makes the call harmless when a renewal runs only to retry the sleep block.
    if (!*keepAwakeEnabled || !*keepAwakePreventDisplaySleep) return;
    // A refused declaration keeps what was held; the next renewal tries again.
    if (const auto id = env_.powerAssertions->declareUserActivity(
            userActivityName, keepAwakeUserActivityID.value_or(0))) {
        keepAwakeUserActivityID = *id;
    }
}

void AppModel::refreshKeepAwakeStatusText() {
    std::string text;
    if (!*keepAwakeEnabled) {
        text = "未开启";
    } else if (!keepAwakeEndDate) {
        text = "无限期";
    } else {
        const auto left = std::chrono::duration<double>(*keepAwakeEndDate - env_.clock->now());
        // Rounding up keeps a started second on display: 59.2 s left counts as 60 and reads 1 分 0
        // 秒. The lower bound of 0 covers an end date already passed.
        text = remainingText(
            std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(left.count()))));
    }
    if (*keepAwakeEnabled && keepAwakeSleepBlockFailure_) {
        text += " · 阻止系统睡眠失败：" + *keepAwakeSleepBlockFailure_;
    }
    keepAwakeStatusText = std::move(text);
}

// renewKeepAwake() compares this text with the status message, so both uses must build it here,
// from the same failure.
std::string AppModel::keepAwakeFailureLine() const {
    return "阻止系统睡眠失败：" + keepAwakeSleepBlockFailure_.value_or("") +
           "。计时照常，每 30 秒重试。";
}

void AppModel::reportKeepAwakeSleepBlockFailure() {
    if (!keepAwakeSleepBlockFailure_) return;
    statusMessage = keepAwakeFailureLine();
    // The status line is set on every report, the log entry only on the first one of a session.
    if (keepAwakeFailureLogged_) return;
    keepAwakeFailureLogged_ = true;
    AppDiagnostics::log("keep_awake_sleep_block_failed", {{"error", *keepAwakeSleepBlockFailure_}});
}

void AppModel::stopKeepAwake(bool resetStatus) {
    // The timers stop first, then what the session holds is released and its state cleared, before
    // the notification tells observers about it.
    keepAwakeTimer.cancel();
    keepAwakeUserActivityTimer.cancel();
    if (keepAwakeUserActivityID) {
        env_.powerAssertions->release(*keepAwakeUserActivityID);
        keepAwakeUserActivityID.reset();
    }
    keepAwakeEndDate.reset();
    keepAwakeActivity.reset();
    keepAwakeSleepBlockFailure_.reset();
    keepAwakeEnabled = false;
    keepAwakeStatusText = std::string("未开启");
    env_.notificationCenter->post(std::string(NotificationNames::sleepStatusItemChanged));
    // With false the current status message is left alone, so the caller can keep or set its own.
    if (resetStatus) statusMessage = "永不睡眠已关闭。";
}

void AppModel::setKeepAwakePreventDisplaySleep(bool on) {
    keepAwakePreventDisplaySleep = on;
    env_.defaults->set("keepAwakePreventDisplaySleep", PlistValue(on));
    // Without a session only the stored setting changes; the next start reads it. A running
    // session is rebuilt below with its end date unchanged.
    if (!*keepAwakeEnabled) return;
    applyKeepAwakeActivity();
    startKeepAwakeTimers();
    refreshKeepAwakeStatusText();
    env_.notificationCenter->post(std::string(NotificationNames::sleepStatusItemChanged));
    statusMessage = on ? "永不睡眠已保持屏幕亮起。" : "永不睡眠只阻止系统睡眠。";
    reportKeepAwakeSleepBlockFailure();
}

void AppModel::setKeepAwakeCustomHours(int hours) {
    // Out-of-range hours are pulled to the nearest limit before being shown or stored: 0 becomes 1
    // and 20 becomes 12.
    const int clamped = std::clamp(hours, 1, 12);
    keepAwakeCustomHours = clamped;
    env_.defaults->set("keepAwakeCustomHours", PlistValue(clamped));
}

void AppModel::setSleepStatusItemVisible(bool visible) {
    sleepStatusItemVisible = visible;
    env_.defaults->set("sleepStatusItemVisibleV1", PlistValue(visible));
    env_.notificationCenter->post(std::string(NotificationNames::sleepStatusItemChanged));
    statusMessage = visible ? "睡眠状态栏图标已显示。" : "睡眠状态栏图标已隐藏。";
}

void AppModel::showSleepPanel() {
    selectedModuleName = std::string(ModuleNames::pluginCenter);
    if (presentWindowHandler) presentWindowHandler();
    // Counting up gives each request a new value, so asking twice in a row is still visible as a
    // change.
    sleepPanelRequestID = *sleepPanelRequestID + 1;
    statusMessage = "已打开睡眠面板。";
}

void AppModel::loadKeepAwakeSettings() {
    if (auto preventDisplaySleep = env_.defaults->boolValue("keepAwakePreventDisplaySleep")) {
        keepAwakePreventDisplaySleep = *preventDisplaySleep;
    }
    // A missing value is read as 0, and 0 selects the default of 3 hours. Other stored values are
    // clamped: 40 becomes 12 and -2 becomes 1.
    const auto hours = env_.defaults->integerValue("keepAwakeCustomHours").valueOr(0);
    keepAwakeCustomHours =
        hours == 0 ? 3 : static_cast<int>(std::clamp<std::int64_t>(hours, 1, 12));
}

bool AppModel::boolDefaultingTrue(std::string_view key) const {
    return env_.defaults->boolValue(key).valueOr(true);
}

}  // namespace nuvek
