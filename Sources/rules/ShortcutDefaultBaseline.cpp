/*
 * Brings stored copies of old built-in rules up to the present set. A rule is recognized by
 * comparing its fields with the old built-in values, so one that was renamed, rebound or disabled
 * stays as it is. Migration edits the list in place and reports whether anything changed. It
 * neither reads nor writes the stored version; the caller does that through the other two methods.
 */
#include "rules/ShortcutDefaultBaseline.h"

#include <algorithm>
#include <set>

#include "rules/MakerSite.h"

namespace nuvek {

namespace {

constexpr std::string_view kPanelName = "打开快捷键面板";
constexpr std::string_view kAllAppsScope = "全部应用";
constexpr std::string_view kPanelNote = "随时调出本工具。";
constexpr std::string_view kLauncherName = "打开 App 启动器";
constexpr std::string_view kLauncherScope = "常用脚本";

// Comparing as sets ignores the order and repeats of the stored words, but an additional modifier
// makes the rule differ.
bool hasModifierSet(const ShortcutItem& item, const std::set<std::string>& words) {
    return std::set<std::string>(item.modifiers.begin(), item.modifiers.end()) == words;
}

bool isControlOptionCommand(const ShortcutItem& item) {
    return hasModifierSet(item, {"control", "option", "command"});
}

// Scope and note are left out of the test because they are the fields that migration resets.
bool isIntactLauncher(const ShortcutItem& item) {
    return item.name == kLauncherName && item.key == "Space" && hasModifierSet(item, {"command"}) &&
           item.action == ShortcutAction::showLauncher && item.target.empty() && item.enabled;
}

}  // namespace

std::int64_t ShortcutDefaultBaseline::storedVersion(const UserDefaults& defaults) {
    return defaults.integerValue(versionDefaultsKey).valueOr(0);
}

void ShortcutDefaultBaseline::recordCurrentVersion(UserDefaults& defaults) {
    defaults.set(versionDefaultsKey, PlistValue(currentVersion));
}

bool ShortcutDefaultBaseline::isLegacyNuvekArmoryDefault(const ShortcutItem& item) {
    const bool matches = item.name == "打开 nuvek 军火库" && item.scope == kAllAppsScope &&
                         item.key == "J" && isControlOptionCommand(item) &&
                         item.action == ShortcutAction::openURL && item.target == kSetupPageURL;
    return matches && item.enabled;
}

bool ShortcutDefaultBaseline::isLegacyShortcutPanelDefault(const ShortcutItem& item) {
    const bool matches = item.name == kPanelName && item.scope == kAllAppsScope &&
                         item.key == "K" && isControlOptionCommand(item) &&
                         item.action == ShortcutAction::showPanel && item.target.empty();
    return matches && item.enabled;
}

bool ShortcutDefaultBaseline::migrateLegacyDefaults(std::vector<ShortcutItem>& items) {
    const std::size_t before = items.size();
    std::erase_if(items, isLegacyNuvekArmoryDefault);
    // The list can only have shrunk here, so a different size means that a rule was removed.
    bool changed = items.size() != before;

    for (ShortcutItem& item : items) {
        // The rewritten rule uses "E" instead of "K" and so no longer matches: a second run over
        // the same list leaves it alone.
        if (isLegacyShortcutPanelDefault(item)) {
            // Keeps its id and name; everything else becomes today's panel rule.
            item = ShortcutItem{std::move(item.id),
                                std::move(item.name),
                                std::string(kAllAppsScope),
                                "E",
                                {"control", "option", "command"},
                                ShortcutAction::showPanel,
                                "",
                                true,
                                std::string(kPanelNote)};
            changed = true;
        } else if (isIntactLauncher(item) && (item.scope != kLauncherScope ||
                                              item.note != ShortcutDefaultBaseline::launcherNote)) {
            // Reached only when scope or note differs, so a launcher rule already settled does not
            // count as a change.
            item.scope = kLauncherScope;
            item.note = ShortcutDefaultBaseline::launcherNote;
            changed = true;
        }
    }
    return changed;
}

}  // namespace nuvek
