/*
 * Reads and edits the first rule in the model's list that opens the sleep panel. Each function
 * looks the rule up afresh, so none relies on an earlier result, and the two that change the model
 * report through its status message, also when no such rule exists.
 */
#include "settings/SleepHotkeyStandIn.h"

#include "AppModel.h"
#include "shell/ModuleNames.h"

namespace nuvek::SleepHotkeyStandIn {

namespace {

// The pointer leads into the model's own list and is good only until that list changes.
const ShortcutItem* sleepRule(const AppModel& model) {
    for (const ShortcutItem& rule : *model.items) {
        if (rule.action == ShortcutAction::showSleepPanel) return &rule;
    }
    return nullptr;
}

}  // namespace

std::string summary(const AppModel& model) {
    const ShortcutItem* rule = sleepRule(model);
    return rule && rule->enabled ? rule->displayHotkey() : "未设置";
}

bool configured(const AppModel& model) {
    const ShortcutItem* rule = sleepRule(model);
    return rule && rule->enabled;
}

bool isRecording(const AppModel& model) {
    const ShortcutItem* rule = sleepRule(model);
    return rule && model.isRecording(rule->id);
}

void startRecording(AppModel& model) {
    const ShortcutItem* rule = sleepRule(model);
    if (!rule) {
        model.statusMessage = std::string("睡眠快捷键尚未设置。");
        return;
    }
    // A copy, because the calls below may change the list and leave `rule` dangling.
    const std::string id = rule->id;
    model.selectedModuleName = std::string(ModuleNames::about);
    model.selectedID = id;
    if (model.presentWindowHandler) model.presentWindowHandler();
    model.startRecording(id);
    model.statusMessage = std::string("正在设置睡眠快捷键：请直接按组合键。");
}

void clear(AppModel& model) {
    const ShortcutItem* rule = sleepRule(model);
    if (!rule) {
        model.statusMessage = std::string("睡眠快捷键尚未设置。");
        return;
    }
    const std::string id = rule->id;
    if (model.isRecording(id)) model.stopRecording();
    model.items.mutate([&](std::vector<ShortcutItem>& rules) {
        for (ShortcutItem& each : rules) {
            if (each.id == id) {
                // The rule stays in the list with its combination; being disabled is enough for
                // summary to answer "未设置".
                each.enabled = false;
                break;
            }
        }
    });
    model.selectedID = id;
    (void)model.saveOnly();
    // Comes after the change, so that the reload finds the rule disabled.
    model.reloadHotkeys();
    model.statusMessage = std::string("已清除睡眠快捷键。");
}

}  // namespace nuvek::SleepHotkeyStandIn
