/*
 * Edits the rule list and answers the views' questions about it. Rules are addressed by id, and
 * the id is turned into a position just before use, because positions shift when rules come and
 * go. The preset, app-choice and open-panel commands pass their change as a callback to editItem,
 * which applies it, selects the rule, saves and then reloads the hot keys. Adding a rule and
 * enabling a core one follow the same order themselves: change, saveOnly, reloadHotkeys. The
 * two-way bindings change the list in memory only and look the id up again on each read and write.
 */
#include <algorithm>

#include "AppModelInternals.h"
#include "rules/DefaultShortcuts.h"
#include "rules/DeletedShortcutNames.h"
#include "rules/MakerSite.h"

// The editing surface of the rule list: selection, bindings, the derived values the views show
// and the commands behind the main window's buttons and menus. Every command that changes the
// list saves it and registers the hot keys again at once.

namespace nuvek {

namespace {

constexpr std::string_view kUnsetSummary = "点击设置";

// Either spelling makes addShortcut create a phrase instead of a rule.
bool isPhraseModule(std::string_view module) {
    return module == ModuleNames::phrases || module == "短语类";
}

// The match is exact. In addShortcut a name that matches neither here nor in isPhraseModule gets
// an ordinary open-URL rule.
bool isPluginModule(std::string_view module) {
    return module == "自定义脚本类" || module == ModuleNames::scriptPlugins ||
           module == "内部插件" || module == "脚本插件";
}

// What a binding reads once its rule is gone.
ShortcutItem deletedPlaceholder(const std::string& id) {
    ShortcutItem item;
    // The requested id is kept and the rest is fixed filler. A write through the binding is
    // dropped once the id is gone, so this value does not bring the rule back.
    item.id = id;
    item.name = "已删除";
    item.scope = "全部应用";
    item.key = "Space";
    item.modifiers = {"command"};
    item.action = ShortcutAction::openURL;
    item.enabled = false;
    return item;
}

// The first match in list order wins, whether enabled or not; null means no match. The pointer
// leads into the given vector, so it must not be used after that vector changes or is destroyed.
const ShortcutItem* firstWithAction(const std::vector<ShortcutItem>& rules, ShortcutAction action) {
    const auto found = std::find_if(rules.begin(), rules.end(), [&](const ShortcutItem& rule) {
        return rule.action == action;
    });
    return found == rules.end() ? nullptr : &*found;
}

}  // namespace

// Linear search. The position holds only until the list next changes, so look it up again instead
// of storing it.
std::optional<std::size_t> AppModel::indexOfItem(std::string_view id) const {
    for (std::size_t index = 0; index < items->size(); ++index) {
        if ((*items)[index].id == id) return index;
    }
    return std::nullopt;
}

// An unknown id returns false and leaves the list and selection untouched. The callback edits the
// rule in place and should leave its id alone, since that id is selected right after. Saving comes
// after the edit, so the stored list includes it.
bool AppModel::editItem(const std::string& id, const std::function<void(ShortcutItem&)>& change) {
    const auto index = indexOfItem(id);
    if (!index) return false;
    StatusCommand command(*this);
    items.mutate([&](std::vector<ShortcutItem>& rules) { change(rules[*index]); });
    selectedID = id;
    saveOnly();
    reloadHotkeys();
    return true;
}

// The first dereference reaches the optional id, the second the id itself. Nothing selected and a
// selected id without a rule both give nullopt.
std::optional<std::size_t> AppModel::selectedIndex() const {
    return *selectedID ? indexOfItem(**selectedID) : std::nullopt;
}

std::optional<ShortcutItem> AppModel::selectedItem() const {
    const auto index = selectedIndex();
    if (!index) return std::nullopt;
    return (*items)[*index];
}

// Gives nullopt if the rule does not exist now. A binding already handed out may outlive both rule
// and model: it holds a weak reference and the id, never a position, so it still finds its rule
// after others are inserted or removed before it.
std::optional<TwoWayBinding<ShortcutItem>> AppModel::bindingForItem(const std::string& id) {
    if (!indexOfItem(id)) return std::nullopt;
    const std::weak_ptr<AppModel*> weakModel = selfReference_;
    auto read = [weakModel, id] {
        if (auto model = weakModel.lock()) {
            if (auto index = (*model)->indexOfItem(id)) return (*(*model)->items)[*index];
        }
        return deletedPlaceholder(id);
    };
    // Writing neither saves nor reloads: the editing views call the store themselves.
    auto write = [weakModel, id](const ShortcutItem& value) {
        auto model = weakModel.lock();
        if (!model) return;
        if (auto index = (*model)->indexOfItem(id)) {
            (*model)->items.mutate(
                [&](std::vector<ShortcutItem>& rules) { rules[*index] = value; });
        }
    };
    return TwoWayBinding<ShortcutItem>(std::move(read), std::move(write));
}

std::optional<TwoWayBinding<PhraseItem>> AppModel::bindingForPhrase(const std::string& id) {
    // Returns the list's size when nothing matches, so each caller compares with size() before
    // indexing.
    const auto position = [](const std::vector<PhraseItem>& list, const std::string& wanted) {
        return std::find_if(list.begin(), list.end(),
                            [&](const PhraseItem& phrase) { return phrase.id == wanted; }) -
               list.begin();
    };
    if (position(*phrases, id) == static_cast<std::ptrdiff_t>(phrases->size())) return std::nullopt;
    const std::weak_ptr<AppModel*> weakModel = selfReference_;
    auto read = [weakModel, id, position] {
        if (auto model = weakModel.lock()) {
            const auto& list = *(*model)->phrases;
            const auto index = position(list, id);
            if (index < static_cast<std::ptrdiff_t>(list.size())) return list[index];
        }
        // Served when the phrase or the model is gone: the id is kept and the texts are empty.
        return PhraseItem{id, "", "", false, ""};
    };
    auto write = [weakModel, id, position](const PhraseItem& value) {
        auto model = weakModel.lock();
        if (!model) return;
        const auto index = position(*(*model)->phrases, id);
        if (index == static_cast<std::ptrdiff_t>((*model)->phrases->size())) return;
        (*model)->phrases.mutate([&](std::vector<PhraseItem>& list) { list[index] = value; });
    };
    return TwoWayBinding<PhraseItem>(std::move(read), std::move(write));
}

std::vector<ShortcutItem> AppModel::pluginItems() const {
    std::vector<ShortcutItem> plugins;
    std::copy_if(items->begin(), items->end(), std::back_inserter(plugins), isPluginShortcut);
    return plugins;
}

std::size_t AppModel::pluginCenterItemCount() const {
    // The plug-in centre also shows five built-in cards.
    return defaultOptimizationItemCount() + pluginItems().size() + 5;
}

// Shows the keys of the first matching rule even if that rule is disabled; the unset text appears
// only when no such rule exists.
std::string AppModel::panelHotkeySummary() const {
    const ShortcutItem* rule = firstWithAction(*items, ShortcutAction::showPanel);
    return rule ? rule->displayHotkey() : std::string(kUnsetSummary);
}

std::string AppModel::launcherHotkeySummary() const {
    const ShortcutItem* rule = firstWithAction(*items, ShortcutAction::showLauncher);
    return rule ? rule->displayHotkey() : std::string(kUnsetSummary);
}

std::optional<std::string> AppModel::panelHotkeyItemID() const {
    const ShortcutItem* rule = firstWithAction(*items, ShortcutAction::showPanel);
    return rule ? std::optional(rule->id) : std::nullopt;
}

std::optional<std::string> AppModel::launcherHotkeyItemID() const {
    const ShortcutItem* rule = firstWithAction(*items, ShortcutAction::showLauncher);
    return rule ? std::optional(rule->id) : std::nullopt;
}

// Without a matching rule the answer is false, and the test on id must come first because the
// comparison dereferences it.
bool AppModel::isRecordingPanelHotkey() const {
    const auto id = panelHotkeyItemID();
    return id && *recordingItemID == *id;
}

bool AppModel::isRecordingLauncherHotkey() const {
    const auto id = launcherHotkeyItemID();
    return id && *recordingItemID == *id;
}

// Makes sure an enabled rule for the action exists and returns its id. An enabled rule is left as
// it is, a disabled one is switched on, and a missing one is copied from the built-in list. Only
// an action absent from that list too gives nullopt.
std::optional<std::string> AppModel::ensureCoreHotkeyItem(ShortcutAction action) {
    if (const auto* rule = firstWithAction(*items, action)) {
        const std::string id = rule->id;
        if (!rule->enabled) {
            // The position is worked out before mutate, while the pointer still leads into the
            // current list.
            const auto index = static_cast<std::size_t>(rule - items->data());
            items.mutate([&](std::vector<ShortcutItem>& rules) { rules[index].enabled = true; });
            saveOnly();
            reloadHotkeys();
        }
        return id;
    }
    const auto builtIn = defaultShortcuts(*env_.uuids, env_.paths.home);
    const ShortcutItem* template_ = firstWithAction(builtIn, action);
    if (!template_) return std::nullopt;
    ShortcutItem rule = *template_;
    rule.enabled = true;
    items.mutate([&](std::vector<ShortcutItem>& rules) { rules.push_back(rule); });
    selectedModuleName = std::string(ModuleNames::shortcuts);
    selectedID = rule.id;
    saveOnly();
    reloadHotkeys();
    return rule.id;
}

// Recording needs a rule to attach to, so one is found, enabled or created first.
void AppModel::startCoreHotkeyRecording(ShortcutAction action, std::string_view missingText) {
    StatusCommand command(*this);
    const auto id = ensureCoreHotkeyItem(action);
    if (!id) {
        statusMessage = std::string(missingText);
        return;
    }
    // Needed because ensureCoreHotkeyItem selects a rule only when it has just added it.
    selectedID = *id;
    startRecording(*id);
}

void AppModel::startPanelHotkeyRecording() {
    startCoreHotkeyRecording(ShortcutAction::showPanel, "未找到主面板快捷键规则。");
}

void AppModel::startLauncherHotkeyRecording() {
    startCoreHotkeyRecording(ShortcutAction::showLauncher, "未找到启动器快捷键规则。");
}

void AppModel::addShortcut(std::string_view module) {
    if (isPhraseModule(module)) {
        addPhrase();
        return;
    }
    ShortcutItem rule;
    rule.id = env_.uuids->next();
    rule.key = "N";
    rule.modifiers = {"control", "option"};
    // New rules all get the same keys, so two added in a row both hold Control-Option-N; both
    // begin disabled.
    rule.enabled = false;
    if (isPluginModule(module)) {
        rule.name = "新插件";
        rule.scope = "插件";
        rule.action = ShortcutAction::runShell;
        rule.note = "脚本插件。";
    } else {
        rule.name = "新快捷键";
        rule.scope = "全部应用";
        rule.action = ShortcutAction::openURL;
        rule.target = std::string(kSetupPageURL);
        rule.note = "点快捷键框后直接按键。";
    }
    StatusCommand command(*this);
    items.mutate([&](std::vector<ShortcutItem>& rules) { rules.push_back(rule); });
    selectedID = rule.id;
    saveOnly();
    reloadHotkeys();
}

void AppModel::deleteSelected() {
    const auto index = selectedIndex();
    if (!index) return;
    StatusCommand command(*this);
    const ShortcutItem rule = (*items)[*index];
    if (isLauncherOpenAppShortcut(rule)) {
        // An application's rules go together, as the launcher manages them.
        const std::string target = canonicalOpenAppTarget(rule.target);
        const std::string appName = shortcutAppName(rule);
        removeLauncherShortcutItems(target, appName, "已移除 " + appName + " 的快捷键。");
        return;
    }
    markShortcutNameDeleted(*env_.defaults, rule.name);
    // The neighbour is chosen before the erase, while positions still hold. With rules A, B, C,
    // deleting B selects C, deleting C selects B, and deleting a lone rule leaves nothing
    // selected.
    std::optional<std::string> next;
    if (*index + 1 < items->size()) {
        next = (*items)[*index + 1].id;
    } else if (*index > 0) {
        next = (*items)[*index - 1].id;
    }
    // Cleared before the erase so that the selection never names a rule already removed.
    selectedID = std::nullopt;
    items.mutate([&](std::vector<ShortcutItem>& rules) {
        rules.erase(rules.begin() + static_cast<std::ptrdiff_t>(*index));
    });
    if (!next && !items->empty()) next = items->front().id;
    selectedID = next;
    saveOnly();
    reloadHotkeys();
}

// Name, scope and note change only when given; action and target are always replaced. Only an
// open-app target is normalised, and text that cannot be normalised is stored as passed.
void AppModel::applyActionPreset(const std::string& itemID, ShortcutAction action,
                                 std::string_view target, const std::optional<std::string>& name,
                                 const std::optional<std::string>& scope,
                                 const std::optional<std::string>& note) {
    if (!indexOfItem(itemID)) return;
    std::string storedTarget(target);
    if (action == ShortcutAction::openApp) {
        storedTarget = normalizedOpenAppTarget(target).value_or(storedTarget);
    }
    editItem(itemID, [&](ShortcutItem& rule) {
        rule.action = action;
        rule.target = storedTarget;
        if (name) rule.name = *name;
        if (scope) rule.scope = *scope;
        if (note) rule.note = *note;
    });
}

// Replaces the rule's name and note as well. A choice named Safari with source 应用程序 gives the name
// "打开 Safari" and the note "应用程序 App".
void AppModel::setOpenTarget(const std::string& itemID, const AppChoice& choice) {
    if (!indexOfItem(itemID)) return;
    const std::string target = canonicalOpenAppTarget(choice.target);
    editItem(itemID, [&](ShortcutItem& rule) {
        rule.action = ShortcutAction::openApp;
        rule.target = target;
        rule.name = "打开 " + choice.name;
        rule.scope = "App";
        rule.note = choice.source + " App";
    });
}

void AppModel::browseOpenTarget(const std::string& itemID) {
    if (!openPanelHandler) return;
    OpenPanelRequest request;
    request.title = "选择 App、文件或文件夹";
    request.prompt = "选择";
    request.canChooseFiles = true;
    request.canChooseDirectories = true;
    request.allowsMultipleSelection = false;
    request.directory = env_.paths.applications;
    // The completion may run after the model or the rule has gone, so it holds a weak reference
    // and its own copy of the id, and checks both before editing. A cancelled panel changes
    // nothing.
    auto completion = [weakModel = std::weak_ptr<AppModel*>(selfReference_),
                       itemID](std::optional<std::filesystem::path> chosen) {
        if (!chosen) return;
        auto model = weakModel.lock();
        if (!model) return;
        AppModel& self = **model;
        std::filesystem::path url = *chosen;
        // Without this step "/Applications/Safari.app/" would have an empty file name, hence no
        // ".app" extension and no stem. Trimmed to "/Applications/Safari.app", it counts as an app
        // and the rule is named "打开 Safari".
        if (!url.has_filename()) url = url.parent_path();  // a folder named with a final slash
        const std::string path = url.string();
        const bool isApp = url.extension() == ".app";
        if (!self.indexOfItem(itemID)) return;
        const std::string target = self.normalizedOpenAppTarget(path).value_or(path);
        self.editItem(itemID, [&](ShortcutItem& rule) {
            rule.action = ShortcutAction::openApp;
            rule.target = target;
            rule.name = "打开 " + url.stem().string();
            rule.scope = isApp ? "App" : "文件 / 文件夹";
            rule.note = isApp ? "应用程序" : "文件或文件夹";
        });
    };
    openPanelHandler(request, std::move(completion));
}

// Runs the rule at once without looking at enabled, so a disabled rule can be run this way too. An
// unknown id does nothing and keeps the selection.
void AppModel::runItem(const std::string& itemID) {
    const auto index = indexOfItem(itemID);
    if (!index) return;
    selectedID = itemID;
    const ShortcutItem rule = (*items)[*index];
    perform(rule, HotkeyTriggerContext::standard);
}

}  // namespace nuvek
