#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "AppModelInternals.h"
#include "launcher/LauncherMatching.h"
#include "rules/TargetPrefixes.h"

// An application's hot key is no record of its own: it is an ordinary open-app rule whose target
// names the application. These operations match rules to catalogue entries and let the launcher
// create, reopen and remove such rules.

namespace nuvek {

namespace {

constexpr std::string_view kLauncherRuleScope = "App";
constexpr std::string_view kLauncherRuleKey = "Space";
constexpr std::string_view kLauncherRuleNote = "从启动器右键创建，App 打开/隐藏切换。";

}  // namespace

std::string AppModel::launcherTarget(const LauncherApp& app) {
    if (!app.bundleIdentifier.empty()) return bundleTarget(app.bundleIdentifier);
    return app.path;
}

std::string AppModel::launcherTargetKey(const LauncherApp& app) const {
    if (!app.bundleIdentifier.empty()) return bundleTarget(app.bundleIdentifier);
    return canonicalOpenAppTarget(app.path);
}

std::string AppModel::launcherCanonicalTarget(const LauncherApp& app) const {
    return canonicalOpenAppTarget(launcherTarget(app));
}

void AppModel::prioritizeLauncherPositions(std::vector<std::size_t>& positions,
                                           const LauncherCatalogue& catalogue) const {
    LookupBatch batch(*this);
    const auto shortcuts = launcherOpenAppShortcutMap();
    if (shortcuts.empty()) return;
    // An application with a bundle id has "bundle:" and the id as its key (launcherTargetKey):
    // looked up by the id alone, no key is built for each of thousands of applications at every
    // keystroke.
    std::unordered_set<std::string_view> bundleIDs;
    for (const auto& [key, shortcut] : shortcuts) {
        if (const auto id = bundleIDInTarget(key)) bundleIDs.insert(*id);
    }
    std::stable_partition(positions.begin(), positions.end(), [&](std::size_t position) {
        const LauncherApp& app = catalogue.apps[position];
        if (!app.bundleIdentifier.empty()) return bundleIDs.contains(app.bundleIdentifier);
        return shortcuts.contains(launcherTargetKey(app));
    });
}

std::unordered_map<std::string, LauncherAppShortcut> AppModel::launcherOpenAppShortcutMap() const {
    // Path and name targets read bundles and folder listings; one batch reads each once however
    // many rules name the same application.
    LookupBatch batch(*this);
    std::unordered_map<std::string, LauncherAppShortcut> map;
    for (const ShortcutItem& rule : *items) {
        if (!rule.enabled || rule.action != ShortcutAction::openApp) continue;
        auto key = normalizedOpenAppTarget(rule.target);
        if (!key || map.contains(*key)) continue;
        map.emplace(std::move(*key), LauncherAppShortcut{rule.id, rule.name, rule.displayHotkey()});
    }
    return map;
}

std::size_t AppModel::launcherShortcutCount() const {
    return launcherOpenAppShortcutMap().size();
}

std::optional<LauncherAppShortcut> AppModel::launcherShortcut(const LauncherApp& app) const {
    LookupBatch batch(*this);
    const auto map = launcherOpenAppShortcutMap();
    const auto found = map.find(launcherTargetKey(app));
    if (found == map.end()) return std::nullopt;
    return found->second;
}

std::vector<std::optional<LauncherAppShortcut>> AppModel::launcherShortcuts(
    const std::vector<LauncherApp>& apps) const {
    LookupBatch batch(*this);
    const auto map = launcherOpenAppShortcutMap();
    std::vector<std::optional<LauncherAppShortcut>> shortcuts;
    shortcuts.reserve(apps.size());
    for (const LauncherApp& app : apps) {
        const auto found = map.empty() ? map.end() : map.find(launcherTargetKey(app));
        if (found == map.end()) {
            shortcuts.emplace_back();
        } else {
            shortcuts.emplace_back(found->second);
        }
    }
    return shortcuts;
}

bool AppModel::isRecordingLauncherShortcut(const LauncherApp& app) const {
    const std::optional<std::string>& recording = *recordingItemID;
    if (!recording) return false;
    const auto rule = std::find_if(items->begin(), items->end(), [&](const ShortcutItem& item) {
        return item.id == *recording && item.action == ShortcutAction::openApp;
    });
    if (rule == items->end()) return false;
    LookupBatch batch(*this);
    return canonicalOpenAppTarget(rule->target) == launcherTargetKey(app);
}

void AppModel::createHotkeyForLauncherApp(const LauncherApp& app) {
    StatusCommand command(*this);
    const std::string target = launcherTarget(app);
    std::optional<std::string> existingID;
    {
        LookupBatch batch(*this);
        const std::string canonical = canonicalOpenAppTarget(target);
        // An enabled rule is the one the launcher shows; a disabled one is reused rather than
        // doubled.
        for (const bool enabledOnly : {true, false}) {
            const auto found =
                std::find_if(items->begin(), items->end(), [&](const ShortcutItem& rule) {
                    return (!enabledOnly || rule.enabled) &&
                           rule.action == ShortcutAction::openApp &&
                           canonicalOpenAppTarget(rule.target) == canonical;
                });
            if (found != items->end()) {
                existingID = found->id;
                break;
            }
        }
    }

    if (existingID) {
        // The rule file is left alone: the rule keeps its fields until the recording ends.
        selectedModuleName = std::string(ModuleNames::launcher);
        selectedID = *existingID;
        enableAfterRecordingItemIDs.insert(*existingID);
        if (presentWindowHandler) presentWindowHandler();
        startRecording(*existingID);
        statusMessage = "正在为 " + app.name + " 重新设置快捷键。";
        return;
    }

    // Disabled until its recording completes, so that control-option-Space is never registered
    // for it.
    ShortcutItem rule{.id = env_.uuids->next(),
                      .name = "打开 " + app.name,
                      .scope = std::string(kLauncherRuleScope),
                      .key = std::string(kLauncherRuleKey),
                      .modifiers = {"control", "option"},
                      .action = ShortcutAction::openApp,
                      .target = target,
                      .enabled = false,
                      .note = std::string(kLauncherRuleNote)};
    const std::string id = rule.id;
    items.mutate([&](std::vector<ShortcutItem>& rules) { rules.push_back(std::move(rule)); });
    selectedModuleName = std::string(ModuleNames::launcher);
    selectedID = id;
    enableAfterRecordingItemIDs.insert(id);
    saveOnly();
    if (presentWindowHandler) presentWindowHandler();
    startRecording(id);
    statusMessage = "已创建 " + app.name + " 快捷键：请直接按组合键。";
}

void AppModel::removeLauncherShortcut(const LauncherApp& app) {
    removeLauncherShortcutItems(launcherCanonicalTarget(app), app.name,
                                "已移除 " + app.name + " 的快捷键。");
}

}  // namespace nuvek
