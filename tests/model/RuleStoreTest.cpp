/*
 * Follows the rule list between AppModel and shortcuts.json: first load, empty and unreadable
 * files, saves that fail, and the hot-key reload that comes after a change. Tests prepare the
 * file, call load() and then compare the model's list with what is decoded from disk. Time is
 * advanced by hand, so the delayed reload can be checked to the millisecond. The status message is
 * checked closely throughout, because a later success must not hide an earlier failure.
 */
#include <sys/stat.h>

#include <algorithm>

#include "platform/linux/PlistUserDefaults.h"
#include "platform/sim/InlineSerialQueue.h"
#include "rules/DefaultShortcuts.h"
#include "rules/ShortcutItemJson.h"
#include "shell/AppDiagnostics.h"
#include "support/ModelFixture.h"

namespace nuvek::test {
namespace {

class RuleStore : public ModelFixture {
  protected:
    // Decodes the file afresh on each call. A document that cannot be decoded fails the test and
    // gives an empty list.
    std::vector<ShortcutItem> rulesOnDisk() {
        auto decoded = decodeShortcutItemsDocument(readTextFile(rulesFile()));
        EXPECT_TRUE(decoded.hasValue());
        return decoded ? *decoded : std::vector<ShortcutItem>{};
    }
    // Looks in the rule file's own folder, which must exist. The order of the result is not
    // defined, so only the count and a single copy's text are checked.
    std::vector<std::filesystem::path> keptCopies() {
        std::vector<std::filesystem::path> copies;
        for (const auto& entry : std::filesystem::directory_iterator(rulesFile().parent_path())) {
            if (entry.path().filename().string().starts_with("shortcuts.unreadable-")) {
                copies.push_back(entry.path());
            }
        }
        return copies;
    }
    // The rule file becomes a folder: every later save fails.
    void breakRuleFile() {
        std::filesystem::remove(rulesFile());
        // The child keeps the folder from being empty, so neither a plain remove nor a rename over
        // it can clear the way for a save.
        std::filesystem::create_directories(rulesFile() / "blocker");
    }
    static std::vector<std::string> names(const std::vector<ShortcutItem>& rules) {
        std::vector<std::string> result;
        for (const auto& rule : rules) result.push_back(rule.name);
        return result;
    }
};

TEST_F(RuleStore, FirstRunWritesTheBuiltInRulesAndTheBaselineQuietly) {
    AppModel& m = makeModel();
    m.load();

    ASSERT_TRUE(std::filesystem::exists(rulesFile()));
    EXPECT_EQ(rulesOnDisk(), *m.items);
    // A fresh id source for the second set of built-in rules. Only names are compared with it, in
    // order; the ids play no part.
    SequentialUuidSource ids;
    EXPECT_EQ(names(*m.items), names(defaultShortcuts(ids, paths.home)));
    EXPECT_EQ(defaults->integerValue("shortcutDefaultBaselineVersionV1").valueOr(0), 2);
    EXPECT_EQ(*m.selectedID, m.items->front().id);
    // Still the start-up text: creating the first file is not announced.
    EXPECT_EQ(*m.statusMessage, "正在启动...");
}

TEST_F(RuleStore, AnEmptyListGainsTheLauncherAndWindowedFullScreenRules) {
    // An empty array is a valid document, unlike a missing file. It gains just the two guaranteed
    // rules and not the whole built-in set.
    writeTextFile(rulesFile(), "[]");
    AppModel& m = makeModel();
    m.load();
    EXPECT_EQ(names(*m.items), (std::vector<std::string>{"打开 App 启动器", "窗口化全屏"}));
    EXPECT_EQ(rulesOnDisk(), *m.items);
    EXPECT_EQ(*m.selectedID, m.items->front().id);
}

TEST_F(RuleStore, AnUnreadableFileIsKeptAsideOnceBeforeTheFirstSaveAndItsTextStaysVisible) {
    auto good = makeRule("好规则", "K", {"command"}, ShortcutAction::runShell, "true");
    // The first rule is well formed and the second has a number as its action. One bad entry
    // rejects the whole document, so "好规则" is not rescued and the built-in rules are loaded.
    const std::string unreadable =
        "[" + encodeShortcutItem(good) + ", {\"id\": \"x\", \"name\": \"坏规则\", \"action\": 7}]";
    writeTextFile(rulesFile(), unreadable);
    AppModel& m = makeModel(/*withEngine=*/true);

    m.load();
    SequentialUuidSource ids;
    EXPECT_EQ(names(*m.items), names(defaultShortcuts(ids, paths.home)));
    EXPECT_TRUE(m.statusMessage->starts_with("配置读取失败，已载入默认值："));
    // Loading alone leaves the user's text in place and records no baseline version; the file is
    // first replaced by the save below.
    EXPECT_EQ(readTextFile(rulesFile()), unreadable);
    EXPECT_FALSE(defaults->hasValue("shortcutDefaultBaselineVersionV1"));
    const std::string failureText = *m.statusMessage;

    // Start-up reloads at once; that reload switches off the built-in rules of missing
    // applications and so saves.
    m.reloadHotkeys();
    EXPECT_EQ(*m.statusMessage, failureText);
    ASSERT_EQ(keptCopies().size(), 1u);
    EXPECT_EQ(readTextFile(keptCopies()[0]), unreadable);
    EXPECT_EQ(rulesOnDisk(), *m.items);

    // The file is readable by now, so another save keeps no second copy, and the next reload may
    // show its success text.
    m.saveOnly();
    m.reloadHotkeys();
    EXPECT_EQ(keptCopies().size(), 1u);
    EXPECT_EQ(*m.statusMessage, "后台快捷键已启用。");
}

TEST_F(RuleStore, StartUpSaysEveryFileItCouldNotReadNextToTheSaveThatFollowed) {
    const std::string settingsFailure =
        "设置读取失败，已恢复默认设置：设置文件“cn.vorn.nuvek.hotkeys.plist”无法读取：";
    // A FIFO cannot be read, nor kept aside, so the start-up save fails too.
    const std::string rulesFailure =
        "配置读取失败，已载入默认值：无法读取“shortcuts.json”：不是普通文件。；"
        "保存失败：无法备份“shortcuts.json”：不是普通文件。";
    // The two failures one at a time and together. Together they form two lines, settings first;
    // inside the rules line the read and save failures are joined by "；".
    struct Case {
        bool brokenSettings;
        bool fifoRules;
        std::string status;
    };
    const Case cases[] = {
        {true, false, settingsFailure + "不是有效的属性列表。"},
        {false, true, rulesFailure},
        {true, true, settingsFailure + "不是有效的属性列表。\n" + rulesFailure},
    };
    for (const Case& c : cases) {
        TemporaryFolder home;
        const Paths sandbox = home.paths();
        // Diagnostics use the fixture's defaults, while the model below gets those opened from the
        // sandbox file, which is the one that may be damaged.
        AppDiagnosticsConfig config{
            defaults, time.clock, sandbox,
            [](const std::string&) { return std::optional<std::string>("1"); },
            std::make_shared<InlineSerialQueue>()};
        AppDiagnostics::configure(std::move(config));
        const auto settingsFile =
            PlistUserDefaults::fileFor(sandbox, PlistUserDefaults::standardDomain);
        // Must be written before the defaults are opened further down, or the damage would not be
        // met at opening.
        if (c.brokenSettings) writeTextFile(settingsFile, "<plist><dict><key>cut short");
        const auto rules = sandbox.applicationSupport / "nuvek-hotkeys" / "shortcuts.json";
        if (c.fifoRules) {
            std::filesystem::create_directories(rules.parent_path());
            ASSERT_EQ(::mkfifo(rules.c_str(), 0600), 0);
        }
        AppModelEnvironment env = environment();
        env.paths = sandbox;
        env.defaults =
            PlistUserDefaults::open(sandbox, PlistUserDefaults::standardDomain, time.clock);
        {
            AppModel m(env);
            m.start();
            EXPECT_EQ(*m.statusMessage, c.status);
        }
        const std::string log = readTextFile(AppDiagnostics::logURL());
        const auto logged = log.find(" settings_unreadable reason=设置文件");
        EXPECT_EQ(logged != std::string::npos, c.brokenSettings) << log;
        // Exactly one entry when the settings are broken: the search goes on one place after the
        // first hit. Without a hit, npos + 1 wraps to 0 and the whole log is searched, so there
        // must be none.
        EXPECT_EQ(log.find(" settings_unreadable ", logged + 1), std::string::npos) << log;
        // The failed save must leave the FIFO where it was and not put a regular file in its
        // place.
        EXPECT_EQ(std::filesystem::is_fifo(rules), c.fifoRules);
    }
}

TEST_F(RuleStore, QuickChangesSaveEachTimeAndRegisterOnceAfterTheLast) {
    AppModel& m = makeModel(/*withEngine=*/true);
    m.load();
    for (int i = 0; i < 3; ++i) {
        // The changes fall at 0, 0.1 and 0.2 s. A timer left over from the first would fire at
        // 0.45 s, well before the check at 0.649 s that expects no registration; the reload is due
        // at 0.65 s.
        if (i > 0) time.advance(0.1);
        m.items.mutate([&](auto& rules) { rules[0].note = "改动 " + std::to_string(i); });
        m.saveAndScheduleHotkeyReload();
        EXPECT_EQ(rulesOnDisk()[0].note, "改动 " + std::to_string(i));
    }
    time.advance(0.449);
    EXPECT_TRUE(registrationStamp().empty());
    time.advance(0.001);
    const auto registered = registrationStamp();
    EXPECT_FALSE(registered.empty());
    EXPECT_EQ(*m.statusMessage, "后台快捷键已启用。");
    time.advance(5);
    // An unchanged stamp long afterwards shows that no earlier timer registered the keys again.
    EXPECT_EQ(registrationStamp(), registered);
}

TEST_F(RuleStore, PausingSuspendsEveryHotKeyButStillRefreshesAndDisablesMissingApps) {
    writeRules({makeRule("终端", "T", {"command", "option"}, ShortcutAction::runShell, "true")});
    AppModel& m = makeModel(/*withEngine=*/true);
    m.load();
    m.reloadHotkeys();
    ASSERT_FALSE(registrationStamp().empty());

    m.togglePaused();
    EXPECT_TRUE(*m.isPaused);
    EXPECT_TRUE(registrationStamp().empty());
    EXPECT_TRUE(m.hotkeyFailures->empty());
    EXPECT_EQ(*m.statusMessage, "后台快捷键已暂停。");

    // Trust is withdrawn and the rule without an application is added only after pausing, so the
    // results below can only come from a reload made while paused.
    accessibility->setTrusted(false);
    m.items.mutate([](auto& rules) {
        rules.push_back(makeRule("打开不存在", "N", {"control"}, ShortcutAction::openApp,
                                 "bundle:com.example.gone"));
    });
    m.reloadHotkeys();
    EXPECT_FALSE(*m.advancedListeningAuthorized);
    EXPECT_FALSE(rulesOnDisk().back().enabled);
    EXPECT_EQ(*m.statusMessage, "后台快捷键已暂停。");

    m.togglePaused();
    EXPECT_FALSE(*m.isPaused);
    EXPECT_FALSE(registrationStamp().empty());
    EXPECT_EQ(*m.statusMessage, "后台快捷键已启用。");
}

TEST_F(RuleStore, EngineFailuresShowOneALineInTheEnginesOrder) {
    // The first rule names an unknown key. The other two are the same combination with the
    // modifiers in a different order, which counts as a clash, so three rules give two failures.
    writeRules({makeRule("甲", "NoSuchKey", {"command"}, ShortcutAction::runShell, "true"),
                makeRule("乙", "K", {"command", "option"}, ShortcutAction::runShell, "true"),
                makeRule("丙", "K", {"option", "command"}, ShortcutAction::runShell, "true")});
    AppModel& m = makeModel(/*withEngine=*/true);
    m.load();
    m.reloadHotkeys();
    ASSERT_EQ(m.hotkeyFailures->size(), 2u);
    EXPECT_EQ(*m.statusMessage, (*m.hotkeyFailures)[0] + "\n" + (*m.hotkeyFailures)[1]);
    EXPECT_TRUE((*m.hotkeyFailures)[0].starts_with("甲"));
}

TEST_F(RuleStore, AFailedSaveEndsTheCommandOnItsTextUntilASaveSucceeds) {
    writeRules({makeRule("终端", "T", {"command", "option"}, ShortcutAction::runShell, "true")});
    AppModel& m = makeModel(/*withEngine=*/true);
    m.load();
    // Breaks the file after loading, so the load itself succeeds and only the saves fail.
    breakRuleFile();

    // The reload saves (a rule lost its application) and then would report success.
    m.items.mutate([](auto& rules) {
        rules.push_back(makeRule("打开不存在", "N", {"control"}, ShortcutAction::openApp,
                                 "bundle:com.example.gone"));
    });
    m.reloadHotkeys();
    EXPECT_TRUE(m.statusMessage->starts_with("保存失败：")) << *m.statusMessage;

    // The delayed reload belongs to the change that failed to save.
    m.saveAndScheduleHotkeyReload();
    time.advance(0.45);
    // The failed save does not stop the registration; it only keeps the success text from
    // replacing the failure.
    EXPECT_FALSE(registrationStamp().empty());
    EXPECT_TRUE(m.statusMessage->starts_with("保存失败：")) << *m.statusMessage;

    // Removes the folder with its child, so the next save can create a regular file again.
    std::filesystem::remove_all(rulesFile());
    m.saveAndScheduleHotkeyReload();
    time.advance(0.45);
    EXPECT_EQ(*m.statusMessage, "后台快捷键已启用。");
    EXPECT_EQ(rulesOnDisk(), *m.items);
}

}  // namespace
}  // namespace nuvek::test
