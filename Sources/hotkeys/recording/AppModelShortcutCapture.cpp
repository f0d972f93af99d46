/*
 * Keeps a pending rule id and a draft text between the calls of the sheet, and touches the rule
 * only on confirmation. beginShortcutActionCapture sets both, each accepted key-down replaces the
 * draft, and confirming or cancelling clears both. A refused key leaves the previous draft in
 * place.
 */
#include "AppModel.h"
#include "hotkeys/recording/RecordedKey.h"
#include "rules/HotkeyText.h"
#include "rules/Utf8Text.h"

// Capturing the combination a send-shortcut rule sends: the sheet hands over key-downs, the last
// accepted one is the draft, and confirming turns the rule into a send-shortcut rule.

namespace nuvek {

void AppModel::beginShortcutActionCapture(const std::string& itemID) {
    selectedID = itemID;
    shortcutActionCaptureItemID = itemID;
    std::string draft;
    if (const auto index = indexOfItem(itemID)) {
        const ShortcutItem& rule = (*items)[*index];
        // Only a send-shortcut rule has a combination as its target; for other actions the draft
        // starts empty.
        if (rule.action == ShortcutAction::sendShortcut) draft = rule.target;
    }
    shortcutActionCaptureDraft = draft;
    statusMessage = "正在捕捉要发送的快捷键。";
}

void AppModel::applyShortcutActionCaptured(const InputEvent& event) {
    const auto name = keyName(recordedKeyCode(event.keyCode));
    if (!name) {
        statusMessage = std::string(kUnsupportedKeyText);
        return;
    }
    const auto modifiers = modifierNames(event.flags);
    if (modifiers.empty() && !canUseBareSendShortcut(*name)) {
        statusMessage = modifierRequiredText(*name);
        return;
    }
    const std::string draft = displayHotkeyText(*name, modifiers);
    shortcutActionCaptureDraft = draft;
    statusMessage = "已捕捉：" + draft + "。";
}

void AppModel::confirmShortcutActionCapture() {
    const std::optional<std::string> id = *shortcutActionCaptureItemID;
    const auto index = id ? indexOfItem(*id) : std::nullopt;
    if (!index) {
        cancelShortcutActionCapture();
        return;
    }
    const std::string draft(trimWhitespace(*shortcutActionCaptureDraft));
    // The capture stays open here, so the user can still press a combination and confirm again.
    if (draft.empty()) {
        statusMessage = "请先按下要发送的快捷键。";
        return;
    }
    StatusCommand command(*this);
    const ShortcutItem& before = (*items)[*index];
    // Worked out before the mutation, which overwrites the action it depends on. A named
    // send-shortcut rule keeps its name; a rule converted from another action, or one with a blank
    // name, is named after the draft.
    const bool keepsName =
        !trimWhitespace(before.name).empty() && before.action == ShortcutAction::sendShortcut;
    shortcutActionCaptureItemID = std::nullopt;
    shortcutActionCaptureDraft = std::string();
    items.mutate([&](std::vector<ShortcutItem>& rules) {
        ShortcutItem& rule = rules[*index];
        rule.action = ShortcutAction::sendShortcut;
        rule.target = draft;
        if (!keepsName) rule.name = "发送 " + draft;
        rule.scope = "常用按键";
        rule.note = "快捷键转换";
    });
    selectedID = *id;
    saveOnly();
    reloadHotkeys();
    statusMessage = "已设置快捷键转换：" + draft + "。";
}

void AppModel::cancelShortcutActionCapture() {
    shortcutActionCaptureItemID = std::nullopt;
    shortcutActionCaptureDraft = std::string();
    statusMessage = "已取消快捷键转换设置。";
}

bool AppModel::isCapturingShortcutAction() const {
    return shortcutActionCaptureItemID->has_value();
}

}  // namespace nuvek
