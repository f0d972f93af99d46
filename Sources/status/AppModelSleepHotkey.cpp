/*
 * Manages the one rule that opens the sleep panel, kept in the same list as the other rules and
 * recognised by its action, not by an identifier. Being configured means that the rule exists and
 * is enabled. Recording creates the rule if needed and marks it for enabling afterwards; clearing
 * disables it but leaves it in the list.
 */
#include <algorithm>

#include "AppModelInternals.h"

// The sleep hot key: an ordinary rule whose action opens the sleep panel, found, created on
// first use, recorded and cleared from the settings row.

namespace nuvek {

namespace {

// The caller has seen that there is one.
ShortcutItem& firstSleepPanelRule(std::vector<ShortcutItem>& rules) {
    // The search result is dereferenced unchecked, so calling this without such a rule is
    // undefined behaviour.
    return *std::find_if(rules.begin(), rules.end(), [](const ShortcutItem& rule) {
        return rule.action == ShortcutAction::showSleepPanel;
    });
}

}  // namespace

// The first match in list order wins. The pointer refers into the list itself, so it must not be
// used after the list changes.
const ShortcutItem* AppModel::sleepHotkeyItem() const {
    for (const ShortcutItem& rule : *items) {
        if (rule.action == ShortcutAction::showSleepPanel) return &rule;
    }
    return nullptr;
}

std::string AppModel::sleepHotkeySummary() const {
    const ShortcutItem* rule = sleepHotkeyItem();
    return rule && rule->enabled ? rule->displayHotkey() : "未设置";
}

bool AppModel::sleepHotkeyConfigured() const {
    const ShortcutItem* rule = sleepHotkeyItem();
    return rule && rule->enabled;
}

bool AppModel::isRecordingSleepHotkey() const {
    const ShortcutItem* rule = sleepHotkeyItem();
    // Without a rule the answer is false, whatever is being recorded.
    return rule && *recordingItemID == rule->id;
}

std::string AppModel::ensureSleepHotkeyItem() {
    if (const ShortcutItem* rule = sleepHotkeyItem()) {
        // Copied before the list is changed, as the rule pointer may not outlive the mutation.
        std::string id = rule->id;
        if (rule->scope == "插件") {
            items.mutate([](std::vector<ShortcutItem>& rules) {
                firstSleepPanelRule(rules).scope = "系统设置";
            });
            saveOnly();
        }
        return id;
    }
    // Created disabled: Control-Option-Command-S is never registered until the user records a
    // combination for it.
    ShortcutItem rule{.id = env_.uuids->next(),
                      .name = "打开睡眠面板",
                      .scope = "系统设置",
                      .key = "S",
                      .modifiers = {"control", "option", "command"},
                      .action = ShortcutAction::showSleepPanel,
                      .target = "sleep-panel",
                      .enabled = false,
                      .note = "只打开睡眠面板，不直接开启睡眠会话。"};
    items.mutate([&](std::vector<ShortcutItem>& rules) { rules.push_back(rule); });
    // Only a newly created rule becomes the selection here; for an existing one the selection
    // stays as it was.
    selectedID = rule.id;
    saveOnly();
    return rule.id;
}

void AppModel::startSleepHotkeyRecording() {
    StatusCommand command(*this);
    const std::string id = ensureSleepHotkeyItem();
    selectedModuleName = std::string(ModuleNames::about);
    selectedID = id;
    // Noted before recording begins, because the rule may still be disabled at this point.
    enableAfterRecordingItemIDs.insert(id);
    if (presentWindowHandler) presentWindowHandler();
    startRecording(id);
    // Set after startRecording(), so that this prompt is the message left showing.
    statusMessage = "正在设置睡眠快捷键：请直接按组合键。";
}

void AppModel::clearSleepHotkey() {
    StatusCommand command(*this);
    const ShortcutItem* rule = sleepHotkeyItem();
    if (!rule) {
        statusMessage = "睡眠快捷键尚未设置。";
        return;
    }
    // The identifier is needed after the steps below may have changed the list, so it is copied
    // out of the rule.
    const std::string id = rule->id;
    if (*recordingItemID == id) {
        // A recording in progress is abandoned first, and its pending enable withdrawn, so that it
        // cannot switch the cleared rule on again.
        enableAfterRecordingItemIDs.erase(id);
        stopRecording();
    }
    // Key and modifiers stay.
    items.mutate(
        [](std::vector<ShortcutItem>& rules) { firstSleepPanelRule(rules).enabled = false; });
    selectedID = id;
    saveOnly();
    // Follows the change to the list, so the reload works from the disabled rule.
    reloadHotkeys();
    statusMessage = "已清除睡眠快捷键。";
}

}  // namespace nuvek
