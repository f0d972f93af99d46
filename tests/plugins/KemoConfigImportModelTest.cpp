// The import as the model runs it: one at a time, on its own queue, back on the main queue to
// reload everything it changed; edits made meanwhile wait and never land on the imported files.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/sim/ManualSerialQueue.h"
#include "platform/sim/SimHttpClient.h"
#include "plugins/KemoConfigImporter.h"
#include "plugins/OptimizationBatchIDs.h"
#include "rules/ShortcutItemJson.h"
#include "support/ModelFixture.h"

namespace nuvek::test {
namespace {

namespace fs = std::filesystem;

// Serial queues that run only when the test drains them.
class ManualThreads final : public ThreadFactory {
  public:
    // The label is ignored: whichever serial queue the model asks for, it gets the one shared
    // queue, so a single drain() runs the whole backlog. Timer queues, run loops and threads still
    // come from the real factory below.
    std::shared_ptr<SerialQueue> makeSerialQueue(const std::string&) override { return queue; }
    std::thread makeRunLoopThread(const std::string& name, RunLoopBody body) override {
        return real.makeRunLoopThread(name, std::move(body));
    }
    std::shared_ptr<TimerSerialQueue> makeTimerQueue(const std::string& label) override {
        return real.makeTimerQueue(label);
    }
    std::shared_ptr<RunLoop> makeRunLoop() override { return real.makeRunLoop(); }
    std::thread makeThread(const std::string& name, std::function<void()> body) override {
        return real.makeThread(name, std::move(body));
    }
    std::shared_ptr<ManualSerialQueue> queue = std::make_shared<ManualSerialQueue>();
    SystemThreadFactory real;
};

constexpr const char* kManifestURL = "https://nuvek.vorn.cn/mac/configs/kemo-config-latest.json";
constexpr const char* kDocumentURL = "https://nuvek.vorn.cn/mac/configs/kemo.json";

class KemoConfigImportModelTest : public ModelFixture {
  protected:
    // Builds the model over the fixture's environment with the serial queue and HTTP client
    // swapped for the ones the tests control. Stored settings must be in place before this call,
    // because the model reads them while starting.
    AppModel& startModel() {
        AppModelEnvironment env = environment();
        env.threads = threads;
        env.httpClient = http;
        // The model posts through this same center, so observers added here hear its
        // notifications.
        notices = env.notificationCenter;
        model_ = std::make_unique<AppModel>(env);
        model_->start();
        // Clears what start() put on the main queue, so later steps see only the work of the
        // import.
        time.queue.runReady();
        return *model_;
    }

    // Publishes a configuration document with these settings on the simulated maker's host.
    void publish(const std::string& userDefaults, int schema = 1) {
        // The schema argument goes into the document only; the manifest below stays at schema 1.
        // publish("{}", 2) therefore gets past the manifest and fails on the document itself.
        const std::string document =
            R"({"schema":)" + std::to_string(schema) + R"(,"app":{"shortcuts":[)" +
            shortcutItemJson(makeRule("线上", "O", {"command", "option"}, ShortcutAction::openURL,
                                      "https://nuvek.vorn.cn/"))
                .dump() +
            R"(],"phrases":[],"userDefaults":)" + userDefaults + "}}";
        // The digest is computed from the very bytes served for the document, so the checksum
        // matches and a failure can only come from the contents.
        http->reply(kManifestURL, {.body = R"({"schema":1,"name":"推荐","version":"7","url":")" +
                                           std::string(kDocumentURL) + R"(","sha256":")" +
                                           KemoConfigImporter::sha256Hex(document) + R"("})"});
        http->reply(kDocumentURL, {.body = document});
    }

    // Runs the import's queue, then the hand-back on the main queue.
    void finishImport() {
        // The order matters: the drained job is what posts the hand-back, so running the main
        // queue first would find nothing and leave the import unfinished.
        threads->queue->drain();
        time.queue.runReady();
    }

    std::shared_ptr<ManualThreads> threads = std::make_shared<ManualThreads>();
    std::shared_ptr<SimHttpClient> http = std::make_shared<SimHttpClient>();
    std::shared_ptr<NotificationCenter> notices;
    // Held by pointer so that a test can destroy the model while its import is still queued. As
    // the last member it is also destroyed first, before the queue and client it uses.
    std::unique_ptr<AppModel> model_;
};

// Checks two separate things for each case: the set the model will use, and what is left in the
// stored list. They may differ, since ids that are no longer known are dropped from the result but
// stay in storage.
TEST(OptimizationSelectionTest, StoredSelectionsLoadAndMigrateOnce) {
    using Ids = std::set<std::string>;
    const Ids all(kOptimizationBatchIDs.begin(), kOptimizationBatchIDs.end());
    // What a version 10 list grows into: the missing ids are added, but trackpad-settings is left
    // for the user to choose.
    const Ids allButTrackpad = [&] {
        Ids ids = all;
        ids.erase("trackpad-settings");
        return ids;
    }();
    const PlistValue::Array bob{PlistValue("bob-shortcuts"), PlistValue("gone")};
    // An empty list depends on its version: saved at 11 it means nothing is selected, while
    // without a version it becomes the full set. A list holding only unknown ids also gives the
    // full set, but a value that is not a list gives an empty one.
    const struct {
        const char* name;
        std::optional<PlistValue> stored;
        std::optional<std::int64_t> version;
        Ids expected;
        std::optional<PlistValue> storedAfter;  // none: the ids are not stored
    } cases[] = {
        {"nothing stored", std::nullopt, std::nullopt, all, std::nullopt},
        {"current", PlistValue(bob), 11, {"bob-shortcuts"}, PlistValue(bob)},
        {"version 10 extends once", PlistValue(bob), 10, allButTrackpad,
         PlistValue(PlistValue::Array(allButTrackpad.begin(), allButTrackpad.end()))},
        {"unknown ids only", PlistValue(PlistValue::Array{PlistValue("gone")}), 11, all,
         PlistValue(PlistValue::Array{PlistValue("gone")})},
        {"saved empty", PlistValue(PlistValue::Array{}), 11, {}, PlistValue(PlistValue::Array{})},
        {"old empty", PlistValue(PlistValue::Array{}), std::nullopt, all,
         PlistValue(PlistValue::Array(all.begin(), all.end()))},
        {"not a list", PlistValue("bob-shortcuts"), 11, {}, PlistValue("bob-shortcuts")},
    };
    for (const auto& c : cases) {
        // Fresh defaults for each case, because loading writes the version and sometimes the list.
        MemoryUserDefaults defaults;
        if (c.stored) defaults.set("selectedOptimizationIDs", *c.stored);
        if (c.version) defaults.set("selectedOptimizationIDsVersion", PlistValue(*c.version));
        EXPECT_EQ(AppModel::loadOptimizationSelection(defaults), c.expected) << c.name;
        EXPECT_EQ(defaults.object("selectedOptimizationIDs"), c.storedAfter) << c.name;
        // The version is written even when no list was stored; valueOr(0) turns a missing version
        // into a plain mismatch.
        EXPECT_EQ(defaults.integerValue("selectedOptimizationIDsVersion").valueOr(0), 11) << c.name;
    }
}

TEST_F(KemoConfigImportModelTest, ASecondConfirmationChangesNothing) {
    AppModel& model = startModel();
    int changes = 0;
    // Subscribed after the start, so only changes caused by the confirmations are counted.
    auto subscription = model.objectWillChange.subscribe([&changes] { ++changes; });
    model.importKemoConfigAfterUserConfirmation();
    EXPECT_TRUE(*model.isImportingKemoConfig);
    EXPECT_EQ(*model.statusMessage, "正在下载云杉配置...");
    const int afterFirst = changes;
    model.importKemoConfigAfterUserConfirmation();
    EXPECT_EQ(changes, afterFirst);
    // One job, not two: the second confirmation returned without queueing anything.
    EXPECT_EQ(threads->queue->pendingCount(), 1u);
    finishImport();
    EXPECT_FALSE(*model.isImportingKemoConfig);
}

// No reply is published here, so the download fails and the built-in configuration is used. The
// stored values differ from the built-in ones on purpose: hours go from 5 to 3, the network speed
// plugin from on to off, and the selection from one id to the full set.
TEST_F(KemoConfigImportModelTest, TheBuiltInConfigurationReloadsEverythingThenNotifies) {
    defaults->set("keepAwakeCustomHours", PlistValue(5));
    defaults->set("networkSpeedPluginEnabledV1", PlistValue(true));
    defaults->set("selectedOptimizationIDs",
                  PlistValue(PlistValue::Array{PlistValue("bob-shortcuts")}));
    // Version 11 keeps the one-id selection from being extended at start, which would hide the
    // effect of the import.
    defaults->set("selectedOptimizationIDsVersion", PlistValue(11));
    AppModel& model = startModel();
    EXPECT_EQ(*model.selectedOptimizationIDs, std::set<std::string>{"bob-shortcuts"});
    EXPECT_EQ(*model.keepAwakeCustomHours, 5);

    std::vector<std::string> heard;
    // The expectations run inside the callback, at the moment of posting; checked after
    // finishImport() they would say nothing about the order.
    auto record = [&](const Notification& notification) {
        // Posted after every reload and before the import counts as finished.
        EXPECT_TRUE(*model.isImportingKemoConfig);
        EXPECT_EQ(*model.keepAwakeCustomHours, 3);
        EXPECT_FALSE(*model.networkSpeedPluginEnabled);
        heard.push_back(notification.name);
    };
    auto sleepToken = notices->addObserver("cn.vorn.nuvek.hotkeys.sleepStatusItemChanged", record);
    auto speedToken =
        notices->addObserver("cn.vorn.nuvek.hotkeys.networkSpeedPluginVisibilityChanged", record);
    model.importKemoConfigAfterUserConfirmation();
    finishImport();

    // Comparing the whole list fixes both the order and that each notification is posted once.
    EXPECT_EQ(heard, (std::vector<std::string>{
                         "cn.vorn.nuvek.hotkeys.sleepStatusItemChanged",
                         "cn.vorn.nuvek.hotkeys.networkSpeedPluginVisibilityChanged"}));
    EXPECT_FALSE(*model.isImportingKemoConfig);
    // Must hold before the double dereference below: the outer one reaches the model's value, the
    // inner one the optional path.
    ASSERT_TRUE(model.lastKemoConfigImportBackupURL->has_value());
    const fs::path backup = **model.lastKemoConfigImportBackupURL;
    EXPECT_TRUE(fs::exists(backup / "backup-manifest.json"));
    EXPECT_EQ(*model.selectedOptimizationIDs,
              std::set<std::string>(kOptimizationBatchIDs.begin(), kOptimizationBatchIDs.end()));
    EXPECT_EQ(model.items->size(), decodeShortcutItemsDocument(readTextFile(rulesFile()))->size());
    // The message is joined in a fixed order: counts, backup, settings, Karabiner, the fallback
    // warning with its reason, then the source.
    EXPECT_EQ(*model.statusMessage,
              "已导入云杉配置：" + std::to_string(model.items->size()) + " 条快捷键、" +
                  std::to_string(model.phrases->size()) + " 条短语。 备份：" + backup.string() +
                  " 已更新 13 个插件设置。 未检测到 Karabiner-Elements，已跳过入口键规则导入。 "
                  "线上配置暂不可用或校验失败，已使用内置候选配置。 原因：无法连接到服务器。"
                  " 来源：内置云杉推荐配置。");
}

TEST_F(KemoConfigImportModelTest, ADownloadNamesItsSourceAndNullRemovesASetting) {
    defaults->set("networkSpeedShowMemoryV1", PlistValue(false));
    defaults->set("networkSpeedDisplayOptionsVersionV1", PlistValue(1));
    AppModel& model = startModel();
    EXPECT_FALSE(*model.networkSpeedShowMemory);
    publish(R"({"networkSpeedShowMemoryV1":null,"keepAwakeCustomHours":4})");
    model.importKemoConfigAfterUserConfirmation();
    finishImport();
    // The removal counts as an update: one key removed plus one set makes 2. The source text takes
    // its name and version, 推荐 and 7, from the manifest.
    EXPECT_TRUE(model.statusMessage->ends_with(" 已更新 2 个插件设置。 来源：线上配置 推荐 7。"))
        << *model.statusMessage;
    EXPECT_FALSE(defaults->hasValue("networkSpeedShowMemoryV1"));
    EXPECT_TRUE(*model.networkSpeedShowMemory);  // absent reads as on
    EXPECT_EQ(*model.keepAwakeCustomHours, 4);
    EXPECT_EQ(*model.items, *decodeShortcutItemsDocument(readTextFile(rulesFile())));
    // This rule exists in the document made by publish(), so finding it shows that the downloaded
    // rules reached the model.
    EXPECT_TRUE(std::any_of(model.items->begin(), model.items->end(),
                            [](const ShortcutItem& item) { return item.name == "线上"; }));
}

TEST_F(KemoConfigImportModelTest, AFailureLeavesTheModelAndTheLastBackupAlone) {
    AppModel& model = startModel();
    const auto rules = *model.items;
    // The download and its checksum succeed, but schema 2 is refused. Unlike an unreachable
    // server, this ends the import with an error and does not fall back to the built-in
    // configuration.
    publish("{}", 2);
    model.importKemoConfigAfterUserConfirmation();
    finishImport();
    EXPECT_EQ(*model.statusMessage, "云杉配置导入失败：云杉配置格式版本不支持：2");
    EXPECT_FALSE(*model.isImportingKemoConfig);
    EXPECT_EQ(*model.lastKemoConfigImportBackupURL, std::nullopt);
    EXPECT_EQ(*model.items, rules);
}

TEST_F(KemoConfigImportModelTest, EditsDuringAnImportWaitAndAreDroppedByItsReload) {
    AppModel& model = startModel();
    publish(R"({"scrollEngineUserSetEnabledV1":false})");
    // The job now sits in the undrained queue, so everything up to finishImport() happens during
    // the import.
    model.importKemoConfigAfterUserConfirmation();
    const std::string rulesBefore = readTextFile(rulesFile());
    model.addShortcut();
    // Adding a shortcut also selects it, which is how the test learns its id. The id is copied
    // because the reload replaces the items.
    const std::string added = model.selectedID->value();
    model.setScrollEngineEnabled(true);
    // Gives a delayed save the time to fire; without it the unchanged file would prove nothing.
    time.advance(1);
    // Nothing of the edit reached the files the import writes.
    EXPECT_EQ(readTextFile(rulesFile()), rulesBefore);
    EXPECT_FALSE(defaults->hasValue("scrollEngineUserSetEnabledV1"));
    // The edit is held back from storage only; the model itself already shows it.
    EXPECT_TRUE(model.scrollSettings->enabled);

    finishImport();
    // Time moves on once more, so a held edit that had survived the reload would be written now
    // and break the checks below.
    time.advance(1);
    EXPECT_EQ(*model.items, *decodeShortcutItemsDocument(readTextFile(rulesFile())));
    EXPECT_TRUE(std::none_of(model.items->begin(), model.items->end(),
                             [&](const ShortcutItem& item) { return item.id == added; }));
    EXPECT_EQ(defaults->boolValue("scrollEngineUserSetEnabledV1").value(), false);
    EXPECT_FALSE(model.scrollSettings->enabled);
}

TEST_F(KemoConfigImportModelTest, EditsDuringAFailedImportAreWrittenAfterItsRollback) {
    AppModel& model = startModel();
    // A string where the hours need an integer fails the import after its backup was made, so a
    // rollback follows.
    publish(R"({"keepAwakeCustomHours":"many"})");
    model.importKemoConfigAfterUserConfirmation();
    model.addShortcut();
    model.setScrollEngineEnabled(true);
    const std::size_t edited = model.items->size();
    finishImport();
    EXPECT_EQ(*model.statusMessage, "云杉配置导入失败：配置项格式不支持：keepAwakeCustomHours");
    // The new shortcut is in the file although the rollback put the old file back, so the held
    // save must have run after it. Written earlier, it would have been lost.
    EXPECT_EQ(decodeShortcutItemsDocument(readTextFile(rulesFile()))->size(), edited);
    EXPECT_EQ(defaults->boolValue("scrollEngineUserSetEnabledV1").value(), true);
}

TEST_F(KemoConfigImportModelTest, AModelGoneBeforeTheEndHearsNothing) {
    startModel().importKemoConfigAfterUserConfirmation();
    // The queued job outlives the model, because the test holds the queue as well.
    model_.reset();
    finishImport();
    // The job ran with its model gone and left nothing waiting on the main queue.
    EXPECT_EQ(time.queue.pendingCount(), 0u);
}

}  // namespace
}  // namespace nuvek::test
