/*
 * Checks the rule type's own behaviour: which rules count as plugin shortcuts, how a hotkey is
 * displayed, what equality compares, and how actions and window presets convert to and from their
 * raw text.
 */
#include <gtest/gtest.h>

#include "rules/ShortcutItem.h"
#include "rules/WindowPreset.h"

namespace nuvek {
namespace {

// Sets the three fields the plugin cases vary and leaves the rest at their defaults.
ShortcutItem rule(ShortcutAction action, std::string scope, std::string target) {
    ShortcutItem item;
    item.action = action;
    item.scope = std::move(scope);
    item.target = std::move(target);
    return item;
}

TEST(ShortcutItem, PluginPredicateFirstDecidingTestWins) {
    struct Case {
        ShortcutItem item;
        bool plugin;
    };
    // The first three cases are refused although scope or target looks like a plugin: the sleep
    // panel action and the mic-toggle script are decided before those are looked at. After that
    // the scope 插件, a shell action in the scope 脚本, or the prefix "plugin:" is enough. Scope and
    // prefix match exactly, so a capital P or a trailing space fails.
    const Case cases[] = {
        {rule(ShortcutAction::showSleepPanel, "插件", "plugin:sleep.sh"), false},
        {rule(ShortcutAction::runShell, "插件", "plugin:mic-toggle.sh"), false},
        {rule(ShortcutAction::runShell, "脚本", "plugin:mic-toggle.sh"), false},
        {rule(ShortcutAction::openURL, "插件", "https://example.com"), true},
        {rule(ShortcutAction::runShell, "常用脚本", "plugin:clean.sh"), true},
        {rule(ShortcutAction::runShell, "脚本", "ls"), true},
        {rule(ShortcutAction::runShell, "常用脚本", "Plugin:clean.sh"), false},
        {rule(ShortcutAction::runShell, "插件 ", "ls"), false},
        {rule(ShortcutAction::openApp, "App", "bundle:md.obsidian"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isPluginShortcut(c.item), c.plugin)
            << c.item.scope << " / " << c.item.target << " / " << rawValue(c.item.action);
    }
}

TEST(ShortcutItem, DisplayAndPrettyKey) {
    ShortcutItem item;
    item.key = "Escape";
    item.modifiers = {"command", "option", "control"};
    // Three modifiers give two symbols: control and option together appear as Caps, placed first
    // even though command is listed first.
    EXPECT_EQ(item.displayHotkey(), "Caps + ⌘ + Esc");
    EXPECT_EQ(ShortcutItem::prettyKey("Escape"), "Esc");
    EXPECT_EQ(ShortcutItem::prettyKey("escape"), "escape");
    EXPECT_EQ(ShortcutItem::prettyKey("Space"), "Space");
}

// Modifiers compare as a list, so the same keys in another order make a different rule.
TEST(ShortcutItem, EqualityComparesModifierOrder) {
    ShortcutItem a;
    a.modifiers = {"control", "command"};
    ShortcutItem b = a;
    EXPECT_EQ(a, b);
    b.modifiers = {"command", "control"};
    EXPECT_NE(a, b);
}

TEST(ShortcutItem, RawValuesAreExactAndCaseSensitive) {
    // Going through the full lists checks that each raw text leads back to its own value; two
    // values sharing a text would fail here.
    for (ShortcutAction action : allShortcutActions) {
        EXPECT_EQ(shortcutActionFromRaw(rawValue(action)), action);
    }
    for (WindowPreset preset : allWindowPresets) {
        EXPECT_EQ(windowPresetFromRaw(rawValue(preset)), preset);
    }
    EXPECT_EQ(shortcutActionFromRaw("openapp"), std::nullopt);
    EXPECT_EQ(shortcutActionFromRaw(""), std::nullopt);
    EXPECT_EQ(windowPresetFromRaw("LeftHalf"), std::nullopt);
    EXPECT_EQ(windowPresetFromRaw(""), std::nullopt);
    EXPECT_EQ(shortTitle(ShortcutAction::sendShortcut), "转发按键");
    EXPECT_EQ(title(WindowPreset::maximize), "窗口化全屏");
}

}  // namespace
}  // namespace nuvek
