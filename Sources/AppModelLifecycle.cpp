#include "AppModelInternals.h"
#include "shell/AppDiagnostics.h"
#include "shell/NotificationNames.h"

// The model's life from start-up to quit: the settings read at start, the rules, the login item,
// the engines and the callbacks through which they reach the model, and what stops at quit.

namespace nuvek {

void AppModel::start() {
    // A save that fails on the way is what the status line shows at the end, not a later text.
    StatusCommand command(*this);
    UserDefaults& defaults = *env_.defaults;
    // A first start fills in a dozen settings: one write of the file, not one each.
    UserDefaultsBatch settingsWrites(defaults);

    selectedOptimizationIDs = loadOptimizationSelection(defaults);
    loadKeepAwakeSettings();
    sleepStatusItemVisible = defaults.boolValue("sleepStatusItemVisibleV1").valueOr(false);
    networkSpeedPluginEnabled = defaults.boolValue("networkSpeedPluginEnabledV1").valueOr(false);
    // First run: the network-speed item shows memory only (one write of the settings file).
    if (!defaults.object("networkSpeedDisplayOptionsVersionV1")) {
        defaults.setValues({{"networkSpeedShowMemoryV1", PlistValue(true)},
                            {"networkSpeedShowCPUV1", PlistValue(false)},
                            {"networkSpeedShowGPUV1", PlistValue(false)},
                            {"networkSpeedDisplayOptionsVersionV1", PlistValue(1)}});
    }
    networkSpeedShowMemory = boolDefaultingTrue("networkSpeedShowMemoryV1");
    networkSpeedShowCPU = defaults.boolValue("networkSpeedShowCPUV1").valueOr(false);
    networkSpeedShowGPU = defaults.boolValue("networkSpeedShowGPUV1").valueOr(false);
    classicTabSwitcherEnabled = defaults.boolValue("classicTabSwitcherEnabledV1").valueOr(false);

    load();
    // Phrases after the rules. A phrase file that could not be read is named by the start-up
    // reload too, so that the reload's own text does not bury it.
    if (auto failure = loadPhrasesFromFile()) {
        pendingLoadFailureText_ =
            pendingLoadFailureText_ ? *pendingLoadFailureText_ + '\n' + *failure : *failure;
    }
    // Settings that could not be read start from their defaults. The start-up reload shows it,
    // in front of whatever else it says.
    if (auto unreadable = defaults.loadError()) {
        AppDiagnostics::log("settings_unreadable", {{"reason", unreadable->description}});
        std::string text = "设置读取失败，已恢复默认设置：" + unreadable->description;
        if (pendingLoadFailureText_) text += '\n' + *pendingLoadFailureText_;
        pendingLoadFailureText_ = std::move(text);
    }
    advancedListeningAuthorized = env_.accessibility->isProcessTrusted();
    launchAtLoginEnabled = launchAgentPlistMatchesCurrentApp();
    repairLaunchAgentIfNeeded();

    // The engines exist once and are never replaced.
    if (!hotkeyManager) createHotkeyManager();
    if (!phraseExpander) createPhraseExpander();
    prepareScrollEngine();
    if (!classicTabSwitcher) createClassicTabSwitcher();

    reloadHotkeys();
    reloadPhraseExpander();
    reloadScrollEngine();
    reloadClassicTabSwitcher();

    loadLauncherIndexIfAvailable();
    ensureLauncherAppsReady();
}

void AppModel::shutdown() {
    // Phrases edited just before quitting are written now rather than lost.
    if (auto save = std::exchange(pendingPhraseSave_, {})) {
        phraseSaveWorkItem.cancel();
        save();
    }
    systemMonitorTimer.cancel();
    stopKeepAwake(false);
    if (classicTabSwitcher) classicTabSwitcher->stop();
    stopRecordingTap();
}

void AppModel::schedulePhraseSaveWork(double delay, std::function<void()> save,
                                      std::function<void()> afterSave) {
    phraseSaveWorkItem.cancel();
    pendingPhraseSave_ = std::move(save);
    // Cancelled with the model (ScopedWorkItem); shutdown runs the save itself before that.
    phraseSaveWorkItem =
        ScopedWorkItem(env_.mainQueue->after(delay, [this, afterSave = std::move(afterSave)] {
            if (auto pending = std::exchange(pendingPhraseSave_, {})) pending();
            if (afterSave) afterSave();
        }));
}

HotkeyManager::TriggerCallback AppModel::triggerCallback() {
    // Off the main thread only the liveness is looked at; the model is touched on the main
    // thread alone, by a task that carries copies of the rule and the context.
    return [weakModel = std::weak_ptr<AppModel*>(selfReference_), queue = env_.mainQueue](
               const ShortcutItem& item, HotkeyTriggerContext context) {
        if (queue->isMainThread()) {
            if (auto model = weakModel.lock()) (*model)->perform(item, context);
            return;
        }
        if (weakModel.expired()) return;
        queue->async([weakModel, item, context] {
            if (auto model = weakModel.lock()) (*model)->perform(item, context);
        });
    };
}

std::function<bool()> AppModel::revealSelfAppCallback() {
    return [weakModel = std::weak_ptr<AppModel*>(selfReference_), queue = env_.mainQueue] {
        if (queue->isMainThread()) {
            auto model = weakModel.lock();
            if (!model) return false;
            (*model)->revealSelfApp();
            return true;
        }
        if (weakModel.expired()) return false;
        // The window comes after the answer.
        queue->async([weakModel] {
            if (auto model = weakModel.lock()) (*model)->revealSelfApp();
        });
        return true;
    };
}

void AppModel::revealSelfApp() {
    if (presentWindowHandler) {
        presentWindowHandler();
    } else if (showWindowHandler) {
        showWindowHandler();
    } else {
        env_.distributedNotificationCenter->post(std::string(NotificationNames::showWindow));
    }
}

}  // namespace nuvek
