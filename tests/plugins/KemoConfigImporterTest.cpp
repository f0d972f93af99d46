// The import over a file layer that fails where a test says: every failure leaves the user's
// rules, phrases, settings and Karabiner configuration as they were (or says exactly what could
// not be put back), and no file that existed is ever missing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/PlistCodec.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "platform/sim/SequentialUuidSource.h"
#include "plugins/KemoConfigAllowlist.h"
#include "plugins/KemoConfigImporter.h"
#include "rules/ShortcutItemJson.h"
#include "support/TemporaryFolder.h"
#include "support/plugins/FaultyImportFiles.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Op = FaultyImportFiles::Op;
using Kind = KemoConfigImportError::Kind;

// One selected profile with a single rule, so a successful import is visible as a second rule.
// Rollback tests compare the text itself, so the file must come back byte for byte, not just as
// equal JSON.
constexpr std::string_view kOriginalKarabiner =
    R"({"global":{"check_for_updates_on_startup":true},"profiles":[{"name":"Mine","selected":true,)"
    R"("complex_modifications":{"rules":[{"description":"mine","manipulators":[]}]}}]})";

// The number makes the id unique: payload(12) uses r0 to r11, while the user's own rule is r99, so
// the two can't be confused.
std::string ruleJson(int i) {
    return R"({"id":"r)" + std::to_string(i) + R"(","name":"规则)" + std::to_string(i) +
           R"(","scope":"应用","key":"K","modifiers":["command"],"action":"openURL",)"
           R"("target":"https://nuvek.vorn.cn/","enabled":true,"note":""})";
}

// userDefaults is pasted in as raw JSON, which lets a test pass a wrong type or a null. Without
// karabiner the section is left out entirely, not set to false; both endings close the outer
// object.
std::string payload(int rules, std::string_view userDefaults, bool karabiner = true) {
    std::string list;
    for (int i = 0; i < rules; ++i) list += (i ? "," : "") + ruleJson(i);
    return R"({"schema":1,"app":{"shortcuts":[)" + list +
           R"(],"phrases":[{"id":"p","trigger":";a","output":"b","enabled":true,"note":""}],)"
           R"("userDefaults":)" +
           std::string(userDefaults) + "}" +
           (karabiner ? R"(,"karabiner":{"importCapsEntryKeyRule":true}})" : "}");
}

// What the user has: three files (or their absence) and the allow-listed settings.
struct Snapshot {
    // An absent file is nullopt, which differs from an empty one, so comparing snapshots also
    // catches a file that was created or went missing.
    std::map<std::string, std::optional<std::string>> files;
    std::map<std::string, std::optional<PlistValue>> settings;
    bool operator==(const Snapshot&) const = default;
};

class KemoConfigImporterTest : public ::testing::Test {
  protected:
    // The fixed clock and sequential ids make the results repeatable: backup folder names can be
    // predicted from stamp, which is built from the same second.
    KemoConfigImporterTest() {
        request.allowNetworkDownload = false;
        services.files = files;
        services.uuids = std::make_shared<SequentialUuidSource>();
        services.home = paths.home;
        services.now = [] { return Clock::WallTime(std::chrono::seconds(1'800'000'000)); };
    }

    // Writes with the plain helpers and not through the faulty layer, so arranging never trips an
    // injected fault.
    void arrangeOriginals() {
        writeTextFile(request.shortcutsURL, "[" + ruleJson(99) + "]");
        writeTextFile(request.phrasesURL, "[]");
        writeTextFile(request.karabinerConfigURL, kOriginalKarabiner);
        // The presence of this folder is what makes the importer treat Karabiner as installed;
        // without it the entry key rule is skipped.
        fs::create_directories(request.karabinerAppURL);
        defaults->set("keepAwakeCustomHours", PlistValue(5));
        defaults->set("networkSpeedShowMemoryV1", PlistValue(false));
        // This key is not on the allowlist: imports must neither change it nor save it in the
        // backup. Snapshots don't cover it, so tests that care check it directly.
        defaults->set("classicTabSwitcherEnabledV1", PlistValue(true));
    }

    Snapshot snapshot() const {
        Snapshot s;
        for (const fs::path& file :
             {request.shortcutsURL, request.phrasesURL, request.karabinerConfigURL}) {
            s.files[file.string()] =
                fs::exists(file) ? std::optional(readTextFile(file)) : std::nullopt;
        }
        // Walks the whole allowlist, not just the keys that are set, so a setting added by an
        // import and left behind shows up as a difference.
        for (const auto& entry : kKemoAllowlistedUserDefaultsKeys)
            s.settings[std::string(entry.key)] = defaults->object(entry.key);
        return s;
    }

    // Enters after the choice of source: the text is imported as given, and the warnings passed in
    // end up in the result.
    KemoExpected<KemoConfigImportResult> importText(const std::string& text,
                                                    std::vector<std::string> warnings = {}) {
        return KemoConfigImporter::importConfigData(text, "测试", warnings, request, services);
    }

    std::vector<fs::path> backupFolders() const {
        std::vector<fs::path> found;
        std::error_code error;
        // The error_code form gives an empty list when the backups folder does not exist, where
        // the other form would throw. Tests use this to show that no backup was made.
        for (const auto& entry : fs::directory_iterator(data / "backups", error))
            found.push_back(entry.path());
        // Directory order is unspecified, so sort before comparing or indexing.
        std::sort(found.begin(), found.end());
        return found;
    }

    // The order of these members matters: paths comes from folder, data from paths, and request
    // from those two and defaults. Members are initialised in the order they are declared.
    TemporaryFolder folder;
    Paths paths = folder.paths();
    fs::path data = paths.applicationSupport / "nuvek-hotkeys";
    std::shared_ptr<MemoryUserDefaults> defaults = std::make_shared<MemoryUserDefaults>();
    std::shared_ptr<FaultyImportFiles> files = std::make_shared<FaultyImportFiles>();
    KemoConfigImportRequest request = KemoConfigImportRequest::appDefault(
        paths, data, data / "shortcuts.json", data / "phrases.json", defaults);
    KemoConfigImportServices services;
    const std::string stamp =
        KemoConfigImporter::backupTimestamp(Clock::WallTime(std::chrono::seconds(1'800'000'000)));
};

TEST_F(KemoConfigImporterTest, ASuccessfulImportWritesEverythingAfterAWholeBackup) {
    arrangeOriginals();
    const Snapshot before = snapshot();
    // Uses the settings of the built-in configuration itself, so the 13 updates counted below are
    // those a user would get.
    const std::string builtInDefaults =
        json::parse(KemoConfigImporter::builtInConfigData(services).value())["app"]["userDefaults"]
            .dump();
    auto result = importText(payload(12, builtInDefaults));
    ASSERT_TRUE(result) << result.error().description();

    const fs::path backup = data / "backups" / ("kemo-config-import-" + stamp);
    EXPECT_EQ(result->backupURL, backup);
    EXPECT_EQ(
        result->summary(),
        "已导入云杉配置：12 条快捷键、1 条短语。 备份：" + backup.string() +
            " 已更新 13 个插件设置。 已导入 Caps 入口键：Caps Lock 会变成 Control + Option。");
    EXPECT_EQ(readTextFile(backup / "shortcuts.json"),
              *before.files.at(request.shortcutsURL.string()));
    EXPECT_EQ(readTextFile(backup / "karabiner.json"), kOriginalKarabiner);
    // The manifest records which files existed, and a rollback needs that to choose between
    // putting a file back and removing it.
    EXPECT_EQ(json::parse(readTextFile(backup / "backup-manifest.json")),
              (json{{"directoryPath", backup.string()},
                    {"karabinerExisted", true},
                    {"phrasesExisted", true},
                    {"shortcutsExisted", true}}));
    const auto saved = parsePropertyList(readTextFile(backup / "selected-user-defaults.plist"));
    ASSERT_TRUE(saved);
    // Only two of the three arranged settings are saved, because classicTabSwitcherEnabledV1 is
    // not allow-listed. _presentKeys lists what was set, so a rollback can tell a key to restore
    // from a key to remove.
    EXPECT_EQ(
        *saved,
        PlistValue(PlistValue::Dictionary{
            {"_presentKeys", PlistValue(PlistValue::Array{PlistValue("keepAwakeCustomHours"),
                                                          PlistValue("networkSpeedShowMemoryV1")})},
            {"keepAwakeCustomHours", PlistValue(5)},
            {"networkSpeedShowMemoryV1", PlistValue(false)}}));

    EXPECT_EQ(decodeShortcutItemsDocument(readTextFile(request.shortcutsURL))->size(), 12u);
    // The setting is stored as bytes of compact JSON with sorted keys, so the comparison depends
    // on the exact text, including forms such as 2.0.
    const std::string scroll = R"({"affectTrackpad":false,"duration":4.35,"enabled":false,)"
                               R"("reverseHorizontal":true,"reverseVertical":true,"smooth":true,)"
                               R"("speed":2.7,"step":33.6,"volumeHotCornerEnabled":false,)"
                               R"("volumeHotCornerHeightRatio":0.16,)"
                               R"("volumeHotCornerWidthRatio":0.14,"volumeStep":2.0})";
    EXPECT_EQ(defaults->dataValue("scrollEngineSettings").value(),
              PlistValue::Data(scroll.begin(), scroll.end()));
    EXPECT_EQ(defaults->integerValue("keepAwakeCustomHours").value(), 3);
    EXPECT_EQ(defaults->stringArray("selectedOptimizationIDs").value().size(), 6u);
    EXPECT_EQ(defaults->boolValue("classicTabSwitcherEnabledV1").value(), true);
    const json karabiner = json::parse(readTextFile(request.karabinerConfigURL));
    // The user's own rule plus the imported one; the import adds to the list and does not replace
    // it.
    EXPECT_EQ(karabiner["profiles"][0]["complex_modifications"]["rules"].size(), 2u);
}

TEST_F(KemoConfigImporterTest, FailuresBeforeTheBackupChangeNothingAndMakeNoFolder) {
    arrangeOriginals();
    const Snapshot before = snapshot();
    // Both texts are refused while being read, before a backup folder is made. In the first, n
    // could begin null but the o after it can't, hence byte 2 in the message.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"not json", "云杉配置不是有效的 JSON（第 2 个字节附近）。"},
        {R"({"schema":2,"app":{"shortcuts":[],"phrases":[],"userDefaults":{}}})",
         "云杉配置格式版本不支持：2"},
    };
    for (const auto& c : cases) {
        auto result = importText(c.text);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().description(), c.error);
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(backupFolders().empty());

    // Now the backup itself fails while copying the Karabiner file. Nothing of the user's has been
    // written by then, so there is nothing to undo.
    files->failOn(Op::copy, "/karabiner.json");
    auto failed = importText(payload(1, "{}"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, Kind::other);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(KemoConfigImporterTest, EachFailingStepIsRolledBackWithItsOwnError) {
    const struct {
        std::string name;
        Op op;
        // No path ends in "-", so those cases inject no fault and fail because of their contents
        // instead.
        std::string pathEnd;
        std::string userDefaults;
        // Empty keeps the file written by arrangeOriginals().
        std::string karabinerFile;
        std::string error;  // empty: the injected fault's text
    } cases[] = {
        {"rules write", Op::write, "nuvek-hotkeys/shortcuts.json", "{}", "", ""},
        {"phrases write", Op::write, "nuvek-hotkeys/phrases.json", "{}", "", ""},
        {"setting form", Op::exists, "-", R"({"keepAwakeCustomHours":{"a":1}})", "",
         "配置项格式不支持：keepAwakeCustomHours"},
        {"karabiner write", Op::write, "karabiner/karabiner.json", R"({"keepAwakeCustomHours":7})",
         "", ""},
        {"karabiner unreadable", Op::exists, "-", R"({"keepAwakeCustomHours":7})",
         "{\"profiles\":[], // comment\n}", "Karabiner 配置文件读不出来。已保留原文件备份："},
    };
    for (const auto& c : cases) {
        // A new home for each case keeps the backup count at one. The defaults and the file layer
        // are shared between cases, so the faults are cleared and the originals set again.
        TemporaryFolder home;
        paths = home.paths();
        data = paths.applicationSupport / "nuvek-hotkeys";
        // The request holds the file locations, so it has to be rebuilt for the new home, and the
        // download switch with it.
        request = KemoConfigImportRequest::appDefault(paths, data, data / "shortcuts.json",
                                                      data / "phrases.json", defaults);
        request.allowNetworkDownload = false;
        files->clearFaults();
        arrangeOriginals();
        if (!c.karabinerFile.empty()) writeTextFile(request.karabinerConfigURL, c.karabinerFile);
        // Taken after the unreadable Karabiner text is in place: that text is then the original,
        // and must survive unchanged.
        const Snapshot before = snapshot();
        files->failOn(c.op, c.pathEnd);
        auto result = importText(payload(2, c.userDefaults));
        ASSERT_FALSE(result) << c.name;
        if (c.error.empty()) {
            EXPECT_TRUE(result.error().description().starts_with("注入的故障：")) << c.name;
        } else {
            EXPECT_TRUE(result.error().description().starts_with(c.error))
                << c.name << ": " << result.error().description();
        }
        // In the Karabiner cases the hours were already changed from 5 to 7 when the failure came,
        // so this also shows that settings are put back.
        EXPECT_EQ(snapshot(), before) << c.name;
        // The backup stays on disk after a rollback.
        EXPECT_EQ(backupFolders().size(), 1u) << c.name;
    }
}

TEST_F(KemoConfigImporterTest, EveryRollbackStepIsAttemptedAndEachFailureReported) {
    arrangeOriginals();
    const Snapshot before = snapshot();
    // Fails the import late, once the rules, phrases and settings have been written. The restore
    // copies and renames instead of writing, so this fault does not stop the Karabiner file from
    // being put back.
    files->failOn(Op::write, "karabiner/karabiner.json");
    // The first of two rollback faults: the restored rules can't be moved into place. The next one
    // makes the saved settings unreadable.
    files->failOn(Op::rename, "nuvek-hotkeys/shortcuts.json");
    files->failOn(Op::read, "selected-user-defaults.plist");
    auto result = importText(payload(2, R"({"keepAwakeCustomHours":7})"));
    ASSERT_FALSE(result);
    const KemoConfigImportError& error = result.error();
    ASSERT_EQ(error.kind, Kind::rollbackFailed);
    // The failure that stopped the import comes first, followed by the rollback failures in the
    // order they happened: 1 + 2 = 3.
    ASSERT_EQ(error.causes.size(), 3u);
    EXPECT_TRUE(error.causes[0].text.ends_with("karabiner.json")) << error.causes[0].text;
    EXPECT_TRUE(error.causes[1].text.ends_with("nuvek-hotkeys/shortcuts.json"));
    EXPECT_TRUE(error.causes[2].text.ends_with("selected-user-defaults.plist"));
    EXPECT_EQ(error.description(), "导入失败且回滚未完全成功：" + error.causes[0].text +
                                       "；回滚错误：" + error.causes[1].text + "；" +
                                       error.causes[2].text);

    // The steps after the failing ones still ran; the rule file that could not be put back is
    // there, with the imported rules, never missing.
    const Snapshot after = snapshot();
    EXPECT_EQ(after.files.at(request.phrasesURL.string()),
              before.files.at(request.phrasesURL.string()));
    EXPECT_EQ(after.files.at(request.karabinerConfigURL.string()),
              before.files.at(request.karabinerConfigURL.string()));
    ASSERT_TRUE(after.files.at(request.shortcutsURL.string()));
    // Two rules are the imported ones; the original file had one.
    EXPECT_EQ(decodeShortcutItemsDocument(*after.files.at(request.shortcutsURL.string()))->size(),
              2u);
    // The saved settings could not be read, so the imported 7 stays where the user had 5.
    EXPECT_EQ(defaults->integerValue("keepAwakeCustomHours").value(), 7);
}

TEST_F(KemoConfigImporterTest, ARollbackStepFailingAloneReadsAsOneFailure) {
    const struct {
        // A file is restored by copying the backup to a temporary neighbour and renaming that over
        // the target. Failing either half leaves the target as it was, never missing.
        Op op;
        std::string pathEnd;
        std::string restoredFile;  // still restored despite the failure
    } cases[] = {
        {Op::copy, ".shortcuts.json.nuvek-restore", "phrases.json"},
        {Op::rename, "nuvek-hotkeys/phrases.json", "karabiner.json"},
        {Op::rename, "karabiner/karabiner.json", "shortcuts.json"},
    };
    for (const auto& c : cases) {
        TemporaryFolder home;
        paths = home.paths();
        data = paths.applicationSupport / "nuvek-hotkeys";
        request = KemoConfigImportRequest::appDefault(paths, data, data / "shortcuts.json",
                                                      data / "phrases.json", defaults);
        request.allowNetworkDownload = false;
        files->clearFaults();
        arrangeOriginals();
        const Snapshot before = snapshot();
        // Makes the import fail in each case; the second fault then breaks exactly one step of the
        // rollback.
        files->failOn(Op::write, "karabiner/karabiner.json");
        files->failOn(c.op, c.pathEnd);
        auto result = importText(payload(2, R"({"keepAwakeCustomHours":9})"));
        ASSERT_FALSE(result);
        // One cause for the import and one for the rollback.
        ASSERT_EQ(result.error().causes.size(), 2u) << c.pathEnd;
        EXPECT_EQ(result.error().description(), "导入失败且回滚未完全成功：" +
                                                    result.error().causes[0].text + "；回滚错误：" +
                                                    result.error().causes[1].text);
        const Snapshot after = snapshot();
        for (const auto& [file, content] : before.files) {
            // Holds even for the file whose restore failed; only the file named by the case must
            // also have its old contents.
            EXPECT_TRUE(after.files.at(file).has_value()) << file << " went missing";
            if (file.ends_with(c.restoredFile)) {
                EXPECT_EQ(after.files.at(file), content) << file;
            }
        }
        EXPECT_EQ(after.settings, before.settings) << c.pathEnd;
    }
}

TEST_F(KemoConfigImporterTest, FilesThatDidNotExistAreRemovedAgainAndKarabinerCanBeLeftOut) {
    defaults->set("keepAwakeCustomHours", PlistValue(5));
    // Only the Karabiner file exists beforehand; the rules and phrases files are created by the
    // import.
    writeTextFile(request.karabinerConfigURL, kOriginalKarabiner);
    // The payload still asks for the Caps rule, so it is the request that keeps Karabiner out.
    request.includeKarabiner = false;
    auto result = importText(
        payload(1, R"({"keepAwakeCustomHours":{"no":1},"sleepStatusItemVisibleV1":true})"));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(),
              KemoConfigImportError::invalidUserDefaultsValue("keepAwakeCustomHours"));
    // The backup recorded these files as absent, so rolling back means deleting them, not
    // restoring them.
    EXPECT_FALSE(fs::exists(request.shortcutsURL));
    EXPECT_FALSE(fs::exists(request.phrasesURL));
    // This value was valid, but the wrong one beside it fails the whole import, so it must not
    // stay set.
    EXPECT_EQ(defaults->object("sleepStatusItemVisibleV1"), std::nullopt);
    EXPECT_EQ(defaults->integerValue("keepAwakeCustomHours").value(), 5);
    const fs::path backup = backupFolders().at(0);
    EXPECT_FALSE(fs::exists(backup / "karabiner.json"));
    // karabinerExisted is true although no copy was made: the flag says that the file was there,
    // not that the backup holds it.
    EXPECT_EQ(json::parse(readTextFile(backup / "backup-manifest.json")),
              (json{{"directoryPath", backup.string()},
                    {"karabinerExisted", true},
                    {"phrasesExisted", false},
                    {"shortcutsExisted", false}}));
}

TEST_F(KemoConfigImporterTest, SettingsOfTheWrongFormChangeNothing) {
    arrangeOriginals();
    const Snapshot before = snapshot();
    // The value is raw JSON and types are matched strictly: 3.0 is not an integer, 1 is not a
    // boolean, true is not a number, and one number spoils a list of strings.
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"keepAwakeCustomHours", "3.0"},
        {"keepAwakeCustomHours", "\"3\""},
        {"sleepStatusItemVisibleV1", "1"},
        {"selectedOptimizationIDs", "[\"a\",1]"},
        {"selectedOptimizationIDs", "\"a\""},
        {"scrollEngineSettings", "[]"},
        {"networkSpeedDisplayOptionsVersionV1", "true"},
    };
    for (const auto& c : cases) {
        // A valid value sorts before and after the wrong one: neither may be written.
        auto result =
            importText(payload(1, std::string(R"({"keepAwakePreventDisplaySleep":true,")") + c.key +
                                      "\":" + c.value + R"(,"sleepStatusItemVisibleV2":1})"));
        ASSERT_FALSE(result) << c.key << " " << c.value;
        // The error names the wrong key and not its neighbours.
        EXPECT_EQ(result.error(), KemoConfigImportError::invalidUserDefaultsValue(c.key));
        EXPECT_EQ(snapshot(), before) << c.key << " " << c.value;
    }
}

TEST_F(KemoConfigImporterTest, NullRemovesAndUnknownKeysAreNeitherWrittenNorCounted) {
    arrangeOriginals();
    // A key outside the allowlist is no error: the import succeeds, counts 0 settings, and the
    // summary drops the sentence about them.
    auto unknownOnly = importText(payload(1, R"({"classicTabSwitcherEnabledV1":false})", false));
    ASSERT_TRUE(unknownOnly);
    EXPECT_EQ(unknownOnly->appliedUserDefaultsCount, 0);
    EXPECT_EQ(unknownOnly->summary().find("已更新"), std::string::npos);
    EXPECT_EQ(defaults->boolValue("classicTabSwitcherEnabledV1").value(), true);

    auto removing =
        importText(payload(1, R"({"keepAwakeCustomHours":null})", false), {"已使用内置候选配置。"});
    ASSERT_TRUE(removing);
    // Removing a setting through null counts as applying it.
    EXPECT_EQ(removing->appliedUserDefaultsCount, 1);
    EXPECT_EQ(defaults->object("keepAwakeCustomHours"), std::nullopt);
    EXPECT_TRUE(removing->summary().ends_with(" 已更新 1 个插件设置。 已使用内置候选配置。"));
}

TEST_F(KemoConfigImporterTest, ImportsInTheSameSecondEachGetTheirOwnFolder) {
    arrangeOriginals();
    // Takes the second name in advance. With the clock fixed, the first import gets the plain
    // name, and the next one has to step over -2 to -3.
    fs::create_directories(data / "backups" / ("kemo-config-import-" + stamp + "-2"));
    ASSERT_TRUE(importText(payload(1, "{}", false)));
    ASSERT_TRUE(importText(payload(1, "{}", false)));
    const std::string base = (data / "backups" / ("kemo-config-import-" + stamp)).string();
    EXPECT_EQ(backupFolders(), (std::vector<fs::path>{base, base + "-2", base + "-3"}));
    EXPECT_TRUE(fs::exists(base + "-3/backup-manifest.json"));
    // The folder that was already there is left as it was, not filled or reused.
    EXPECT_FALSE(fs::exists(base + "-2/backup-manifest.json"));
}

TEST_F(KemoConfigImporterTest, ABackupWithoutPresentKeysIsARollbackError) {
    arrangeOriginals();
    // A handmade backup that claims all three files existed, so rollback() can be called without
    // an import before it.
    const BackupState backup{folder.path() / "b", true, true, true};
    for (const char* name : {"shortcuts.json", "phrases.json", "karabiner.json"})
        writeTextFile(backup.directoryURL / name, "[]");
    // Four ways to lose the key list: not a dictionary, no _presentKeys, a string instead of a
    // list, and a list holding a number.
    const PlistValue shapes[] = {
        PlistValue(PlistValue::Array{}),
        PlistValue(PlistValue::Dictionary{{"keepAwakeCustomHours", PlistValue(1)}}),
        PlistValue(PlistValue::Dictionary{{"_presentKeys", PlistValue("keepAwakeCustomHours")}}),
        PlistValue(
            PlistValue::Dictionary{{"_presentKeys", PlistValue(PlistValue::Array{PlistValue(1)})}}),
    };
    for (const PlistValue& shape : shapes) {
        writeTextFile(backup.directoryURL / "selected-user-defaults.plist", xmlPropertyList(shape));
        const auto failures = KemoConfigImporter::rollback(backup, request, services);
        // The file steps succeed, so only the settings step reports a failure.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].description(),
                  "备份的设置文件格式不对：" +
                      (backup.directoryURL / "selected-user-defaults.plist").string());
        // Without a usable key list nothing is applied or removed: the 1 in the second shape is
        // ignored, and the 5 is not deleted as if it had been absent.
        EXPECT_EQ(defaults->integerValue("keepAwakeCustomHours").value(), 5);
        EXPECT_EQ(readTextFile(request.karabinerConfigURL), "[]");
    }
}

TEST_F(KemoConfigImporterTest, TheBuiltInConfigurationImportsWhenDownloadsAreOff) {
    // Goes through the choice of source, unlike importText(). With downloads off, the built-in
    // configuration is used straight away, so the warning gives no failure reason.
    auto result = KemoConfigImporter::importRecommendedConfig(request, services);
    ASSERT_TRUE(result) << result.error().description();
    EXPECT_EQ(result->sourceDescription, "内置云杉推荐配置");
    EXPECT_EQ(result->warnings, std::vector<std::string>{"已使用内置候选配置。"});
    EXPECT_EQ(result->appliedUserDefaultsCount, 13);
    // The app folder was never created here. A missing Karabiner is reported in a message but does
    // not fail the import, and no configuration file is made for it.
    EXPECT_EQ(result->karabinerMessage, "未检测到 Karabiner-Elements，已跳过入口键规则导入。");
    EXPECT_FALSE(fs::exists(request.karabinerConfigURL));
}

}  // namespace
}  // namespace nuvek::test
