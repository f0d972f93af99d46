/*
 * Hands the environment's services to the switcher engine, takes its callbacks back to the main
 * queue and turns the outcome of a start into the state the interface reads.
 * createClassicTabSwitcher() has to run first; until then a reload refreshes only the permission
 * flag. The setter stores the choice and reloads, and the three query methods at the end derive
 * their answers from the stored state without touching the engine.
 */
#include "AppModelInternals.h"
#include "switcher/ClassicTabSwitcher.h"

// The model's control of the window switcher: the user's setting and the pause decide whether
// the engine runs, its start result becomes the card's texts and the status line, and the
// overlay state it publishes is kept for the overlay panel.

namespace nuvek {

void AppModel::createClassicTabSwitcher() {
    ClassicTabSwitcher::Services services;
    services.clock = env_.clock;
    services.mainQueue = env_.mainQueue;
    services.accessibility = env_.accessibility;
    services.inputMonitoring = env_.inputMonitoring;
    services.secureInput = env_.secureInput;
    services.eventTaps = env_.eventTapFactory;
    services.threads = env_.threads;
    services.windowAccess = windowAccess();
    services.collationLocale = env_.collationLocale;

    // Queued work can outlive the model, so the lambdas hold this weak handle, and a lock that
    // fails drops the work.
    const std::weak_ptr<AppModel*> weakModel = selfReference_;
    const auto queue = env_.mainQueue;
    ClassicTabSwitcher::Callbacks callbacks;
    // The inner lambda captures the state by value, because the engine's reference need not live
    // until the queue runs it.
    callbacks.onStateChange = [weakModel, queue](const ClassicTabSwitcherHUDState& state) {
        // Always a turn later, also on the main thread: the engine is mid-step when it calls.
        queue->async([weakModel, state] {
            auto model = weakModel.lock();
            if (!model) return;
            (*model)->classicTabSwitcherHUDState = state;
            // The state is stored before the handler is called, so a handler that reads the model
            // finds the new state.
            if ((*model)->classicTabSwitcherHUDHandler)
                (*model)->classicTabSwitcherHUDHandler(state);
        });
    };
    callbacks.onNotice = [weakModel, queue](const std::string& text) {
        queue->async([weakModel, text] {
            if (auto model = weakModel.lock()) (*model)->statusMessage = text;
        });
    };
    callbacks.cancelAppForegroundRepair = [weakModel, queue](const RunningApplication& app,
                                                             std::string_view reason) {
        // The reason arrives as a view, so it is copied into a string that the queued work owns.
        queue->runOnMain([weakModel, app, reason = std::string(reason)] {
            if (auto model = weakModel.lock()) (*model)->cancelAppForegroundRepair(app, reason);
        });
    };
    callbacks.revealSelfApp = revealSelfAppCallback();
    classicTabSwitcher =
        std::make_unique<ClassicTabSwitcher>(std::move(services), std::move(callbacks));
}

void AppModel::reloadClassicTabSwitcher() {
    // Read before the early return, so the flag is current even when there is no engine.
    advancedListeningAuthorized = env_.accessibility->isProcessTrusted();
    if (!classicTabSwitcher) return;
    // The pause wins over the setting: a switcher that is both paused and disabled reads "已暂停".
    if (*isPaused || !*classicTabSwitcherEnabled) {
        classicTabSwitcher->stop();
        classicTabSwitcherRunning = false;
        classicTabSwitcherStatusText = *isPaused ? "已暂停" : "未监听";
        // stop() reports the hidden state too, but only on a later turn of the queue; setting it
        // here takes the overlay away at once.
        classicTabSwitcherHUDState = ClassicTabSwitcherHUDState::hidden();
        if (classicTabSwitcherHUDHandler) classicTabSwitcherHUDHandler(*classicTabSwitcherHUDState);
        return;
    }
    // start() stops a running engine first, so a reload is also a full restart, and the result
    // describes the new tap.
    const auto result = classicTabSwitcher->start();
    using Kind = ClassicTabSwitcherStartResult::Kind;
    switch (result.kind) {
        case Kind::running:
            classicTabSwitcherRunning = true;
            classicTabSwitcherStatusText = "Command+Tab / Alt+Tab 窗口切换可用";
            break;
        case Kind::missingAccessibility:
            classicTabSwitcherRunning = false;
            // classicTabSwitcherNeedsPermission() looks for "权限" in this text and in that of the
            // next case, so a rewording must keep the word.
            classicTabSwitcherStatusText = "需要辅助功能权限";
            statusMessage = "Windows 经典 Tab 习惯需要辅助功能权限。";
            break;
        case Kind::missingInputMonitoring:
            classicTabSwitcherRunning = false;
            classicTabSwitcherStatusText = "需要输入监控权限";
            statusMessage = "Windows 经典 Tab 习惯需要输入监控权限。";
            break;
        case Kind::failed:
            classicTabSwitcherRunning = false;
            classicTabSwitcherStatusText = "启动失败";
            statusMessage = result.message;
            break;
    }
}

void AppModel::setClassicTabSwitcherEnabled(bool enabled) {
    classicTabSwitcherEnabled = enabled;
    // Stored before the reload, so the user's choice persists even if the engine then fails to
    // start.
    env_.defaults->set("classicTabSwitcherEnabledV1", PlistValue(enabled));
    reloadClassicTabSwitcher();
    if (!enabled) {
        statusMessage = "内置 Tab 备用已关闭，AltTab 可接管 Windows 式切换。";
    } else if (*classicTabSwitcherRunning) {
        // Set only when the engine really runs. After a failed start the reason that the reload
        // put into statusMessage stays visible.
        statusMessage = "内置 Tab 备用已开启；完整 Windows 习惯建议使用 AltTab。";
    }
}

std::string AppModel::classicTabSwitcherPrimaryStatusText() const {
    return *classicTabSwitcherEnabled ? "已开启" : "默认关闭";
}

std::string AppModel::classicTabSwitcherSecondaryStatusText() const {
    // The stored text may stem from an earlier start, so it counts only while the setting is on.
    return *classicTabSwitcherEnabled ? *classicTabSwitcherStatusText : "未监听";
}

bool AppModel::classicTabSwitcherNeedsPermission() const {
    // Tells a missing permission from other failures by the text: "需要辅助功能权限" contains the word and
    // gives true, "启动失败" and "已暂停" do not.
    return *classicTabSwitcherEnabled && !*classicTabSwitcherRunning &&
           classicTabSwitcherStatusText->find("权限") != std::string::npos;
}

}  // namespace nuvek
