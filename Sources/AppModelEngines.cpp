#include "AppModel.h"

namespace nuvek {

void AppModel::createHotkeyManager() {
    const std::weak_ptr<AppModel*> weakModel = selfReference_;
    MainQueue& mainQueue = *env_.mainQueue;
    auto onNotice = [weakModel, &mainQueue](const std::string& notice) {
        mainQueue.runOnMain([weakModel, notice] {
            if (auto model = weakModel.lock()) (*model)->statusMessage = notice;
        });
    };
    // Carrying out a triggered rule is not built yet; a trigger does nothing.
    auto onTrigger = [](const ShortcutItem&, HotkeyTriggerContext) {};
    hotkeyManager = std::make_unique<HotkeyManager>(*env_.hotKeyCenter, *env_.eventTapFactory,
                                                    *env_.accessibility, *env_.clock, mainQueue,
                                                    std::move(onTrigger), std::move(onNotice));
}

}  // namespace nuvek
