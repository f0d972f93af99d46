#include <algorithm>
#include <array>
#include <functional>

#include "AppModelInternals.h"
#include "rules/DeletedShortcutNames.h"
#include "rules/TargetPrefixes.h"
#include "rules/Utf8Text.h"

// The launcher's per-application rules, shared by the launcher, the recording and the rule
// editing; and the launcher catalogue as far as the model needs it before the launcher exists.

namespace nuvek {

namespace {

constexpr std::array<std::string_view, 4> kNonLauncherScopes{"窗口", "插件", "脚本", "短语"};

}  // namespace

bool AppModel::isLauncherOpenAppShortcut(const ShortcutItem& item) const {
    if (item.action != ShortcutAction::openApp) return false;
    const auto canonical = normalizedOpenAppTarget(item.target);
    if (!canonical || !bundleIDInTarget(*canonical)) return false;
    const std::string_view scope = trimWhitespace(item.scope);
    if (scope.find("系统") != std::string_view::npos) return false;
    return std::find(kNonLauncherScopes.begin(), kNonLauncherScopes.end(), scope) ==
           kNonLauncherScopes.end();
}

bool AppModel::deleteShortcutItems(const std::function<bool(const ShortcutItem&)>& matches) {
    std::vector<bool> removed(items->size(), false);
    std::vector<std::string> removedIDs;
    {
        LookupBatch batch(*this);
        for (std::size_t index = 0; index < items->size(); ++index) {
            if (!matches((*items)[index])) continue;
            removed[index] = true;
            removedIDs.push_back((*items)[index].id);
        }
    }
    if (removedIDs.empty()) return false;
    const auto wasRemoved = [&](const std::optional<std::string>& id) {
        return id && std::find(removedIDs.begin(), removedIDs.end(), *id) != removedIDs.end();
    };
    for (std::size_t index = 0; index < items->size(); ++index) {
        if (removed[index]) markShortcutNameDeleted(*env_.defaults, (*items)[index].name);
    }
    items.mutate([&](std::vector<ShortcutItem>& rules) {
        std::size_t index = 0;
        std::erase_if(rules, [&](const ShortcutItem&) { return removed[index++]; });
    });
    // A recording of a rule that is gone has nothing left to give its combination to, and its
    // enable mark must not outlive it.
    if (wasRemoved(*recordingItemID)) {
        enableAfterRecordingItemIDs.erase(**recordingItemID);
        stopRecording();
    }
    if (wasRemoved(*selectedID)) {
        selectedID = items->empty() ? std::nullopt : std::optional(items->front().id);
    }
    saveOnly();
    reloadHotkeys();
    return true;
}

void AppModel::removeLauncherShortcutItems(const std::string& target, std::string_view fallbackName,
                                           std::string_view successMessage) {
    StatusCommand command(*this);
    const bool removedAny = deleteShortcutItems([&](const ShortcutItem& rule) {
        return isLauncherOpenAppShortcut(rule) && canonicalOpenAppTarget(rule.target) == target;
    });
    if (!removedAny) {
        statusMessage = std::string(fallbackName) + " 没有已设置的快捷键。";
        return;
    }
    statusMessage = std::string(successMessage);
}

}  // namespace nuvek
