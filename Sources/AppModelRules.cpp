#include <ctime>
#include <system_error>

#include "AppModelInternals.h"
#include "platform/FileIO.h"
#include "rules/DefaultShortcuts.h"
#include "rules/Joined.h"
#include "rules/ShortcutDefaultBaseline.h"
#include "rules/ShortcutItemJson.h"

namespace nuvek {

namespace {

constexpr std::string_view kRuleLoadFailurePrefix = "配置读取失败，已载入默认值：";
constexpr std::string_view kRuleSaveFailurePrefix = "保存失败：";

}  // namespace

void AppModel::load() {
    StatusCommand command(*this);
    if (auto created = createFolders(fileURL.parent_path()); !created) {
        loadFailed(created.error());
        return;
    }
    // A first start writes the default rules once, after the repair below has had its say.
    const bool firstStart = !fileExists(fileURL);
    if (firstStart) {
        items = defaultShortcuts(*env_.uuids, env_.paths.home);
        env_.defaults->set(ShortcutDefaultBaseline::versionDefaultsKey,
                           PlistValue(ShortcutDefaultBaseline::currentVersion));
    } else {
        auto text = readWholeFile(fileURL);
        if (!text) {
            loadFailed(text.error());
            return;
        }
        auto decoded = decodeShortcutItemsDocument(*text);
        if (!decoded) {
            loadFailed(decoded.error());
            return;
        }
        items = std::move(decoded).value();
    }
    ruleFileNeedsCopy_ = false;
    pendingLoadFailureText_.reset();
    if (repairCoreDefaultsAndMergeCommonRules() || firstStart) {
        writeRules(firstStart ? Durability::rebuildableWhenNew : Durability::synced);
    }
    selectedID = items->empty() ? std::nullopt : std::optional(items->front().id);
}

void AppModel::loadFailed(const Error& error) {
    items = defaultShortcuts(*env_.uuids, env_.paths.home);
    selectedID = items->empty() ? std::nullopt : std::optional(items->front().id);
    std::string text = std::string(kRuleLoadFailurePrefix) + error.description;
    statusMessage = text;
    // The file stays as it is; before anything is saved over it, a copy is kept beside it.
    ruleFileNeedsCopy_ = fileExists(fileURL);
    pendingLoadFailureText_ = std::move(text);
}

Status AppModel::keepUnreadableRuleFileIfNeeded() {
    if (!ruleFileNeedsCopy_) return Status::ok();
    if (fileExists(fileURL)) {
        auto kept = keepUnreadableCopy(fileURL, fileTimestamp(env_.clock->now()));
        if (!kept) return kept.error();
    }
    ruleFileNeedsCopy_ = false;
    return Status::ok();
}

bool AppModel::saveOnly() {
    return writeRules(Durability::synced);
}

bool AppModel::writeRules(Durability durability) {
    if (holdSaveDuringKemoImport(true)) return true;
    Status status = createFolders(fileURL.parent_path());
    if (status) status = keepUnreadableRuleFileIfNeeded();
    if (status) {
        status =
            writeFileAtomically(fileURL, encodeShortcutItems(*items), std::nullopt, durability);
    }
    if (status) {
        unsavedFailureText_.reset();
        return true;
    }
    std::string text = std::string(kRuleSaveFailurePrefix) + status.error().description;
    // At start-up the save comes before the reload has shown why the rules were not read (the
    // save fails, for one, when the unreadable file cannot be kept aside): both must be seen.
    if (pendingLoadFailureText_) text = *pendingLoadFailureText_ + "；" + text;
    statusMessage = text;
    unsavedFailureText_ = std::move(text);
    ++saveFailureCount_;
    return false;
}

void AppModel::saveAndScheduleHotkeyReload(double delay) {
    StatusCommand command(*this);
    const bool saved = saveOnly();
    hotkeyReloadWorkItem.cancel();
    // The item is cancelled with the model (ScopedWorkItem), so it never runs on a model that
    // is gone. It carries the save's outcome: the reload it ends in must not bury a failure.
    hotkeyReloadWorkItem = ScopedWorkItem(env_.mainQueue->after(delay, [this, saved] {
        hotkeyReloadWorkItem = ScopedWorkItem();
        reloadHotkeys();
        if (!saved && unsavedFailureText_) statusMessage = *unsavedFailureText_;
    }));
}

void AppModel::reloadHotkeys() {
    StatusCommand command(*this);
    advancedListeningAuthorized = env_.accessibility->isProcessTrusted();
    if (!disableMissingOpenAppShortcuts().empty()) saveOnly();
    if (*isPaused) {
        if (hotkeyManager) hotkeyManager->suspendAll();
        hotkeyFailures = std::vector<std::string>{};
        statusMessage = "后台快捷键已暂停。";
        return;
    }
    std::vector<std::string> failures;
    if (hotkeyManager) {
        hotkeyManager->registerItems(*items);
        failures = hotkeyManager->failures();
    }
    hotkeyFailures = failures;
    applyStatusAfterReload(failures);
}

void AppModel::applyStatusAfterReload(const std::vector<std::string>& failures) {
    std::string text = joined(failures, "\n");
    // The first reload after a failed load keeps the load's complaint in front: start-up
    // reloads right after loading, and the user must learn that the rules were replaced.
    if (auto loadFailure = std::exchange(pendingLoadFailureText_, std::nullopt)) {
        text = text.empty() ? *loadFailure : *loadFailure + '\n' + text;
    }
    statusMessage = text.empty() ? std::string("后台快捷键已启用。") : text;
}

void AppModel::togglePaused() {
    StatusCommand command(*this);
    isPaused = !*isPaused;
    reloadHotkeys();
    reloadPhraseExpander();
    reloadClassicTabSwitcher();
}

}  // namespace nuvek
