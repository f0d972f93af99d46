/*
 * Builds the hotkey engine from the environment's services; its notices cross the main queue into
 * statusMessage, and the weak handle turns one that arrives after the model is gone into nothing.
 */
#include "AppModelInternals.h"

namespace nuvek {

void AppModel::createHotkeyManager() {
    const std::weak_ptr<AppModel*> weakModel = selfReference_;
    MainQueue& mainQueue = *env_.mainQueue;
    auto onNotice = [weakModel, &mainQueue](const std::string& notice) {
        mainQueue.runOnMain([weakModel, notice] {
            if (auto model = weakModel.lock()) (*model)->statusMessage = notice;
        });
    };
    auto onTrigger = triggerCallback();
    hotkeyManager = std::make_unique<HotkeyManager>(
        *env_.hotKeyCenter, *env_.eventTapFactory, *env_.accessibility, *env_.clock, mainQueue,
        *env_.threads, std::move(onTrigger), std::move(onNotice));
}

}  // namespace nuvek
