/*
 * Checks how the target text of an application rule is turned into a bundle identifier, how its
 * existence is judged, and how rules whose application is gone are switched off. The fixture sets
 * up installed bundles, one bundle without an identifier, a plain folder and an application that
 * runs without being installed. The tests then send tables of target texts through the model.
 * Normalising and existence are separate questions, and several targets get a different answer
 * from each.
 */
#include "rules/HotkeyText.h"
#include "support/ModelFixture.h"

namespace nuvek::test {
namespace {

using enum ShortcutAction;

class OpenAppTargets : public ModelFixture {
  protected:
    void SetUp() override {
        // Has two usable names, the file name Notes and the display name 备忘录, and both must lead
        // to the same identifier.
        installApp(paths.applications, "Notes.app", "com.apple.Notes", "备忘录");
        // Installed under a name the known-application table maps elsewhere.
        installApp(paths.applications, "Chrome.app", "org.chromium.Chromium");
        installApp(paths.home / "Applications", "Mine.app", "com.example.mine");
        // Exists on disk but cannot be normalised, because there is no identifier to build the
        // canonical form from.
        makeBundle(paths.applications, "NoIdentifier.app", {{"CFBundleName", "无标识"}});
        std::filesystem::create_directories(paths.home / "Documents");
        RunningApplication running;
        running.bundleIdentifier = "com.example.running";
        running.localizedName = "Running Thing";
        workspace->addRunning(running);
        makeModel();
    }
};

TEST_F(OpenAppTargets, NormalisationGivesTheOneCanonicalForm) {
    const std::string notesPath = (paths.applications / "Notes.app").string();
    // Text is trimmed first, then read as bundle form, as a path or as a name. The bundle form is
    // accepted without asking whether such an application exists, so com.example.x passes. Names
    // ignore case and may end in .app in either case, whereas the prefix and the extension in a
    // path are matched exactly.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"  bundle:  com.example.x  ", "bundle:com.example.x"},
        {"bundle:", std::nullopt},
        {"bundle:   ", std::nullopt},
        {"Bundle:com.apple.Notes", std::nullopt},  // not the bundle form, and no such name
        {"", std::nullopt},
        {" \n ", std::nullopt},
        {notesPath, "bundle:com.apple.Notes"},
        {notesPath + "/", "bundle:com.apple.Notes"},
        {"~/Applications/Mine.app", "bundle:com.example.mine"},
        {(paths.applications / "Notes.APP").string(), std::nullopt},  // extension is exact
        {(paths.home / "Documents").string(), std::nullopt},          // a folder
        {(paths.applications / "Gone.app").string(), std::nullopt},
        {(paths.applications / "NoIdentifier.app").string(), std::nullopt},
        {"/Applications/微信.app", std::nullopt},  // a path never falls through to the name
        {"  notes ", "bundle:com.apple.Notes"},
        {"备忘录", "bundle:com.apple.Notes"},
        {"Chrome", "bundle:org.chromium.Chromium"},  // installed beats the table
        {"Google Chrome", "bundle:com.google.Chrome"},
        {"微信.app", "bundle:com.tencent.xinWeChat"},
        {"WeChat.APP", "bundle:com.tencent.xinWeChat"},
        {"无标识", std::nullopt},
        {"Nothing At All", std::nullopt},
    };
    for (const auto& [target, expected] : cases) {
        // The brackets make leading and trailing blanks visible in a failure message.
        EXPECT_EQ(model().normalizedOpenAppTarget(target), expected) << "[" << target << "]";
    }
}

TEST_F(OpenAppTargets, ExistenceAsksTheSystemTheDiskAndTheRunningApplications) {
    // A bundle target has to be installed or running, a path only has to exist, and a name may
    // match a running application. An entry in the known-application table is not enough by
    // itself.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"bundle:com.apple.Notes", true},
        {"bundle:com.example.running", true},  // running though not installed
        {"bundle:com.example.gone", false},
        {"bundle:", false},
        {"   ", false},
        {"~/Documents", true},
        {"~/Nowhere", false},
        {(paths.applications / "NoIdentifier.app").string(), true},  // a path: on disk
        {"running thing", true},
        {"微信", false},  // known name, but neither installed nor running
        {"Nothing At All", false},
    };
    for (const auto& [target, expected] : cases) {
        EXPECT_EQ(model().openAppTargetExists(target), expected) << "[" << target << "]";
    }
}

TEST_F(OpenAppTargets, MissingApplicationsAreSwitchedOffAndMarkedOnce) {
    auto gone = makeRule("打开 Gone", "G", {"control", "option"}, openApp, "bundle:a.gone", "我的");
    auto marked = makeRule("Marked", "H", {"control"}, openApp, "bundle:b.gone",
                           "目标 App 不存在，已自动停用。");
    // Lists the modifiers in the other order, yet has the same signature as the first rule. Only
    // its exclusion by id can therefore save it in the first call.
    auto kept = makeRule("打开 Kept", "G", {"option", "control"}, openApp, "bundle:c.gone");
    auto present = makeRule("备忘录", "G", {"control", "option"}, openApp, "notes");
    auto shell = makeRule("脚本", "G", {"control", "option"}, runShell, "bundle:x.gone");
    auto off = makeRule("关着", "G", {"control", "option"}, openApp, "bundle:d.gone");
    off.enabled = false;
    model().items = std::vector<ShortcutItem>{gone, marked, kept, present, shell, off};

    const std::string capsG = hotkeySignature("G", {"control", "option"});
    // Of the six rules only the first is hit: the second has another combination, the third is
    // excluded, the fourth resolves to an installed application, the fifth is a script and the
    // last is already off.
    EXPECT_EQ(model().disableMissingOpenAppShortcuts(kept.id, capsG),
              (std::vector<std::string>{"Gone"}));
    const auto& rules = *model().items;
    EXPECT_FALSE(rules[0].enabled);
    EXPECT_EQ(rules[0].note, "我的 目标 App 不存在，已自动停用。");
    EXPECT_TRUE(rules[1].enabled);  // another combination
    EXPECT_TRUE(rules[2].enabled);  // excluded
    EXPECT_TRUE(rules[3].enabled && rules[4].enabled);

    // Without arguments every combination is considered and no rule is excluded. Gone is not
    // reported again because the first call switched it off.
    EXPECT_EQ(model().disableMissingOpenAppShortcuts(),
              (std::vector<std::string>{"Marked", "Kept"}));
    // This note already held the sentence, so it is not appended a second time.
    EXPECT_EQ((*model().items)[1].note, "目标 App 不存在，已自动停用。");
    EXPECT_EQ((*model().items)[2].note, "目标 App 不存在，已自动停用。");
}

TEST(ShortcutAppName, DropsTheOpeningWordOnly) {
    // One blank after the opening word goes with it, so two blanks leave one in front of Chrome.
    // When nothing would remain after the word, the name comes back untouched, outer blanks
    // included.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"打开 Chrome", "Chrome"}, {"打开Chrome", "Chrome"},    {"Chrome", "Chrome"},
        {"打开", "打开"},          {"打开  Chrome", " Chrome"}, {"  打开 ", "  打开 "},
        {" 打开 微信 ", "微信"},
    };
    for (const auto& [name, expected] : cases) {
        ShortcutItem item;
        item.name = name;
        EXPECT_EQ(AppModel::shortcutAppName(item), expected) << "[" << name << "]";
    }
}

}  // namespace
}  // namespace nuvek::test
