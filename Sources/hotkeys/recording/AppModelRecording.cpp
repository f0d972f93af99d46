/*
 * Runs one recording at a time, from arming it to writing the combination into the rule.
 * startRecording notes the rule in recordingItemID, opens an event tap if it can, suspends the
 * hotkeys and sets a timeout. The tap swallows each key-down and queues it for applyRecorded,
 * which checks it, settles conflicts with other rules, then changes, saves and reloads. Escape,
 * refusal, timeout and success all end in stopRecording, which undoes what startRecording set up.
 * The tap callback and the timeout hold the model weakly, so they do nothing once it is gone.
 */
#include <algorithm>

#include "AppModelInternals.h"
#include "hotkeys/engine/MainQueueRunLoop.h"
#include "hotkeys/recording/RecordedKey.h"
#include "rules/HotkeyText.h"
#include "rules/Joined.h"

// Recording a rule's key combination: the next key-down gives the rule its combination, unless
// it is Escape, a key outside the table, a bare key that would take over typing, or taken by
// another rule that may not give it up.

namespace nuvek {

namespace {

constexpr std::uint32_t kEscapeKeyCode = 53;
constexpr double kRecordingTimeout = 8.0;
constexpr std::string_view kCancelledText = "已取消快捷键录入。";
constexpr std::string_view kTapHint =
    "快捷键框已激活：直接按组合键，Esc 取消。系统保留键也会被捕捉。";
constexpr std::string_view kNoTapHint =
    "快捷键框已激活：可录入普通组合键；系统保留键需要辅助功能授权。";

}  // namespace

void AppModel::startRecording(const std::string& itemID) {
    // A recording may still be running for another rule, so its timeout and tap go first.
    // hotkeysSuspendedForRecording is left as it is, because the hotkeys stay suspended across the
    // switch.
    recordingTimeout.cancel();
    recordingItemID = itemID;
    stopRecordingTap();
    std::string_view hint = kNoTapHint;
    if (startRecordingTapIfPossible()) {
        // The hotkeys are suspended only once a tap is there to catch the keys. The flag keeps a
        // restarted recording from suspending twice and tells stopRecording that a reload is due.
        if (!hotkeysSuspendedForRecording) {
            if (hotkeyManager) hotkeyManager->suspendAll();
            hotkeysSuspendedForRecording = true;
        }
        hint = kTapHint;
    }
    statusMessage = std::string(hint);
    // Key presses do not extend the time; the timeout of a recording that moved on does nothing.
    recordingTimeout = ScopedWorkItem(env_.mainQueue->after(
        kRecordingTimeout, [weakModel = std::weak_ptr<AppModel*>(selfReference_), itemID] {
            auto model = weakModel.lock();
            if (!model) return;
            AppModel& self = **model;
            // An empty recordingItemID compares unequal too, so a timeout that fires after the
            // recording has ended changes nothing.
            if (*self.recordingItemID != itemID) return;
            StatusCommand command(self);
            self.stopRecording();
            // Set after stopRecording so that the cancel text is the last one written.
            self.statusMessage = std::string(kCancelledText);
        }));
}

bool AppModel::startRecordingTapIfPossible() {
    if (!env_.accessibility->isProcessTrusted() || !env_.eventTapFactory) return false;
    // The tap's source is on the main run loop, so its callback runs on the main thread; it
    // defers the completion so that the callback returns at once.
    auto callback = [weakModel = std::weak_ptr<AppModel*>(selfReference_),
                     queue = env_.mainQueue](InputEvent& event) {
        // Without a model nobody would use the key, so it goes on to the application it was meant
        // for.
        if (weakModel.expired()) return EventTap::Decision::pass;
        switch (event.type) {
            case EventType::tapDisabledByTimeout:
            case EventType::tapDisabledByUserInput: {
                // The system has switched the tap off, and without this the recording would hear
                // no more keys. The test for recordingTap matters because the recording may have
                // ended before this runs; stopRecordingTap has then cleared it.
                auto enableAgain = [weakModel] {
                    auto model = weakModel.lock();
                    if (model && (*model)->recordingTap) (*model)->recordingTap->setEnabled(true);
                };
                queue->runOnMain(std::move(enableAgain));
                return EventTap::Decision::pass;
            }
            case EventType::keyDown:
                // The event is only borrowed for the duration of the callback, so the code and
                // flags are copied into the deferred work.
                queue->async(
                    [weakModel, code = recordedKeyCode(event.keyCode), flags = event.flags] {
                        if (auto model = weakModel.lock()) (*model)->applyRecorded(code, flags);
                    });
                // Swallowing keeps the pressed combination from also acting in the front
                // application.
                return EventTap::Decision::swallow;
            default:
                return EventTap::Decision::pass;
        }
    };
    auto tap = env_.eventTapFactory->createTap(
        EventTap::Location::session, EventTap::Placement::headInsert, EventTap::Options::defaultTap,
        eventMaskBit(EventType::keyDown), std::move(callback));
    if (!tap) return false;
    // Both the tap and its source are kept as members so that stopRecordingTap can shut them down;
    // up to this point a failure leaves nothing to undo.
    recordingTap = tap;
    auto source = std::make_shared<MainQueueRunLoop>(*env_.mainQueue);
    recordingTapSource = source;
    tap->addToRunLoop(source);
    tap->setEnabled(true);
    return true;
}

// The tap is disabled and invalidated before its source stops and the references are dropped. Each
// part is tested, so calling this with no tap open is harmless.
void AppModel::stopRecordingTap() {
    if (recordingTap) {
        recordingTap->setEnabled(false);
        recordingTap->invalidate();
    }
    if (recordingTapSource) recordingTapSource->stop();
    recordingTap.reset();
    recordingTapSource.reset();
}

void AppModel::applyRecorded(const InputEvent& event) {
    applyRecorded(recordedKeyCode(event.keyCode), modifierNames(event.flags));
}

void AppModel::applyRecorded(std::uint32_t keyCode, std::uint64_t flags) {
    applyRecorded(keyCode, modifierNames(flags));
}

void AppModel::applyRecorded(std::uint32_t keyCode, const std::vector<std::string>& modifiers) {
    StatusCommand command(*this);
    if (keyCode == kEscapeKeyCode) {
        // Forgets the request to enable the rule after recording, so that a later recording of the
        // same rule does not switch it on because of this cancelled one.
        if (*recordingItemID) enableAfterRecordingItemIDs.erase(**recordingItemID);
        stopRecording();
        statusMessage = "已取消录制。";
        return;
    }
    const std::optional<std::string> id = *recordingItemID;
    // The rule may have been deleted while the recording was waiting for a key, so it is looked up
    // again.
    const auto index = id ? indexOfItem(*id) : std::nullopt;
    if (!index) {
        stopRecording();
        statusMessage = "未找到正在编辑的快捷键。";
        return;
    }
    const auto name = keyName(keyCode);
    if (!name) {
        stopRecording();
        statusMessage = std::string(kUnsupportedKeyText);
        return;
    }
    const std::string key(*name);
    if (modifiers.empty() && requiresModifier(key)) {
        stopRecording();
        statusMessage = modifierRequiredText(key);
        return;
    }

    LookupBatch batch(*this);
    const std::string signature = hotkeySignature(key, modifiers);
    // Rules of applications that are gone give the combination up without asking.
    std::vector<std::string> releasedNames = disableMissingOpenAppShortcuts(*id, signature);
    // A copy, taken after the release above and before the rule changes. The later steps still
    // need its action and target, and a reference into the list would not be dependable across the
    // mutations.
    const ShortcutItem recorded = (*items)[*index];

    std::vector<ShortcutItem> conflicts;
    for (const auto& rule : *items) {
        // A rule cannot conflict with itself, and a disabled one holds no combination.
        // Re-recording the combination a rule already has therefore goes through.
        if (rule.id == *id || !rule.enabled) continue;
        if (hotkeySignature(rule.key, rule.modifiers) != signature) continue;
        if (rule.action == ShortcutAction::openApp && !openAppTargetExists(rule.target)) continue;
        conflicts.push_back(rule);
    }
    if (!conflicts.empty()) {
        const auto isLauncherRule = [this](const ShortcutItem& rule) {
            return isLauncherOpenAppShortcut(rule);
        };
        // The hand-over needs launcher rules on both sides. A single conflicting rule of another
        // kind blocks the recording, even if the rest could give way, and the message names the
        // first conflict in list order.
        if (!isLauncherRule(recorded) ||
            !std::all_of(conflicts.begin(), conflicts.end(), isLauncherRule)) {
            stopRecording();
            statusMessage = "未保存：" + displayHotkeyText(key, modifiers) + " 已被「" +
                            conflicts.front().name + "」占用。";
            return;
        }
        // The launcher's application rules hand the combination over to one another.
        items.mutate([&](std::vector<ShortcutItem>& rules) {
            for (auto& rule : rules) {
                const bool taken = std::any_of(conflicts.begin(), conflicts.end(),
                                               [&](const auto& c) { return c.id == rule.id; });
                if (!taken || !rule.enabled) continue;
                rule.enabled = false;
                releasedNames.push_back(shortcutAppName(rule));
            }
        });
    }

    // Erasing both reads and uses up the request: a count of 1 means the rule is to be switched
    // on. Otherwise its enabled state stays as it was, so a disabled rule can be given a
    // combination and remain disabled.
    const bool enable = enableAfterRecordingItemIDs.erase(*id) > 0;
    items.mutate([&](std::vector<ShortcutItem>& rules) {
        ShortcutItem& rule = rules[*index];
        rule.key = key;
        rule.modifiers = modifiers;
        if (enable) rule.enabled = true;
    });

    // One application, one open-app rule: the others for it are switched off.
    if (recorded.action == ShortcutAction::openApp) {
        // Targets are compared in canonical form, so two spellings of the same application count
        // as one. The rule just recorded is the one that stays.
        const std::string target = canonicalOpenAppTarget(recorded.target);
        std::vector<std::size_t> twins;
        for (std::size_t i = 0; i < items->size(); ++i) {
            const ShortcutItem& rule = (*items)[i];
            if (i != *index && rule.action == ShortcutAction::openApp &&
                canonicalOpenAppTarget(rule.target) == target) {
                twins.push_back(i);
            }
        }
        if (!twins.empty()) {
            // The indexes stay valid because the mutation changes only a flag and neither moves
            // nor removes rules. These rules are not added to releasedNames, so the status text
            // does not mention them.
            items.mutate([&](std::vector<ShortcutItem>& rules) {
                for (std::size_t i : twins) rules[i].enabled = false;
            });
        }
    }

    // The rules are already changed here, so a reload inside stopRecording picks up the new
    // combination. The explicit reload below is still needed for a recording without a tap, where
    // stopRecording does not reload.
    stopRecording();
    saveOnly();
    reloadHotkeys();
    std::string text = "已识别并生效：" + (*items)[*index].displayHotkey();
    if (releasedNames.empty()) {
        text += "。";
    } else {
        text += "，已取消「" + joined(releasedNames, "、") + "」的旧快捷键。";
    }
    statusMessage = text;
}

// Safe to call in any state: without a recording or suspended hotkeys it only clears what is
// already clear. The tap goes before the hotkeys come back, so the two are not active together.
void AppModel::stopRecording() {
    recordingTimeout.cancel();
    recordingItemID = std::nullopt;
    stopRecordingTap();
    if (hotkeysSuspendedForRecording) {
        // Cleared before the reload, so a second call does not reload again.
        hotkeysSuspendedForRecording = false;
        reloadHotkeys();
    }
}

void AppModel::cancelRecordingIfNeeded() {
    // Without a recording the status text must stay untouched, so this leaves before writing one.
    if (!*recordingItemID) return;
    StatusCommand command(*this);
    enableAfterRecordingItemIDs.erase(**recordingItemID);
    stopRecording();
    statusMessage = std::string(kCancelledText);
}

void AppModel::saveAndReload() {
    StatusCommand command(*this);
    saveOnly();
    reloadHotkeys();
}

bool AppModel::isRecording(const std::string& itemID) const {
    // An empty recordingItemID equals no string, not even an empty one, so this is false when
    // nothing is being recorded.
    return *recordingItemID == itemID;
}

}  // namespace nuvek
