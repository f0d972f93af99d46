#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "support/ModelFixture.h"
#include "support/model/ScriptedUpdater.h"

namespace nuvek::test {
namespace {

AppUpdateManifest manifest(std::string version, std::string build) {
    AppUpdateManifest m;
    m.version = std::move(version);
    m.build = std::move(build);
    return m;
}

class UpdateCommandsTest : public ModelFixture {
  protected:
    UpdateCommandsTest() { updater = scripted; }

    // The running bundle is version 1.4.2, build 57, unless a test writes another one.
    void writeRunningBundle(const PlistValue::Dictionary& info) {
        makeBundle(bundlePath.parent_path(), bundlePath.filename().string(), info);
    }
    AppModel& start() {
        if (!std::filesystem::exists(bundlePath)) {
            writeRunningBundle(
                {{"CFBundleShortVersionString", "1.4.2"}, {"CFBundleVersion", "57"}});
        }
        AppModel& m = makeModel();
        m.statusMessage = std::string("之前");
        m.terminateHandler = [this] { ++terminations; };
        return m;
    }
    // Hands the updater's answer over and lets the main queue run it.
    void finishCheck(Expected<AppUpdateManifest> result) {
        ASSERT_TRUE(scripted->finishCheck(std::move(result)));
        time.queue.runReady();
    }
    void finishStage(Expected<StagedAppUpdate> result) {
        ASSERT_TRUE(scripted->finishStage(std::move(result)));
        time.queue.runReady();
    }
    double wallSeconds() const {
        return std::chrono::duration<double>(time.clock->now().time_since_epoch()).count();
    }
    std::optional<double> storedCheckTime() const {
        const auto stored = defaults->doubleValue(AppModel::lastAutomaticUpdateCheckDefaultsKey);
        return stored ? std::optional<double>(*stored) : std::nullopt;
    }

    std::shared_ptr<ScriptedUpdater> scripted = std::make_shared<ScriptedUpdater>();
    int terminations = 0;
};

// The whole life of the update row, one moment a row: what each field reads after it.
TEST_F(UpdateCommandsTest, EachMomentShowsItsTexts) {
    AppModel& m = start();
    const StagedAppUpdate staged{manifest("1.5.0", "58"), folder.path() / "work" / "install.sh"};
    const struct {
        const char* moment;
        std::function<void()> act;
        std::string server, status, message, title, icon;
        bool busy;
    } moments[] = {
        {"before any check", [] {}, "未检查", "未检查", "之前", "检查更新", "arrow.clockwise",
         false},
        {"check starts", [&] { m.runPrimaryUpdateAction(); }, "检查中", "正在检查更新...", "之前",
         "处理中", "arrow.clockwise", true},
        {"check failed", [&] { finishCheck(Error{"无法连接更新服务器。"}); }, "检查失败",
         "无法连接更新服务器。", "检查更新失败：无法连接更新服务器。", "检查更新",
         "arrow.clockwise", false},
        {"check again", [&] { m.checkForUpdates(); }, "检查中", "正在检查更新...",
         "检查更新失败：无法连接更新服务器。", "处理中", "arrow.clockwise", true},
        {"no newer build", [&] { finishCheck(manifest("1.4.2", "57")); }, "v1.4.2 (57)",
         "已是最新版。", "当前已是最新版。", "检查更新", "arrow.clockwise", false},
        {"newer build found",
         [&] {
             m.runPrimaryUpdateAction();
             finishCheck(manifest("1.5.0", "58"));
         },
         "v1.5.0 (58)", "发现新版 v1.5.0 (58)。", "发现新版 v1.5.0 (58)，可一键更新。",
         "更新并重启", "square.and.arrow.down", false},
        {"installation starts", [&] { m.runPrimaryUpdateAction(); }, "v1.5.0 (58)",
         "正在下载并校验 v1.5.0 (58)...", "正在下载更新包...", "处理中", "square.and.arrow.down",
         true},
        {"verification failed", [&] { finishStage(Error{"更新包签名校验失败。"}); }, "v1.5.0 (58)",
         "更新包签名校验失败。", "更新失败：更新包签名校验失败。", "更新并重启",
         "square.and.arrow.down", false},
        {"installer did not start",
         [&] {
             scripted->installerResult = Error{"无法启动安装脚本。"};
             m.runPrimaryUpdateAction();
             finishStage(staged);
         },
         "v1.5.0 (58)", "无法启动安装脚本。", "启动更新安装失败：无法启动安装脚本。", "更新并重启",
         "square.and.arrow.down", false},
        {"update verified, installer started",
         [&] {
             scripted->installerResult = Status::ok();
             m.runPrimaryUpdateAction();
             finishStage(staged);
         },
         "v1.5.0 (58)", "更新包已验证，正在重启安装...", "更新包已验证，App 将重启完成安装。",
         "处理中", "square.and.arrow.down", true},
    };
    for (const auto& row : moments) {
        SCOPED_TRACE(row.moment);
        row.act();
        EXPECT_EQ(*m.updateServerVersionText, row.server);
        EXPECT_EQ(m.updateLatestVersionText(), row.server);
        EXPECT_EQ(*m.updateStatusText, row.status);
        EXPECT_EQ(*m.statusMessage, row.message);
        EXPECT_EQ(m.updatePrimaryActionTitle(), row.title);
        EXPECT_EQ(m.updatePrimaryActionIcon(), row.icon);
        EXPECT_EQ(*m.isUpdateBusy, row.busy);
    }
    // Every attempt staged the manifest that was found; the installer got what was staged, and
    // only its start ended the application.
    EXPECT_EQ(scripted->stagedManifests.size(), 3u);
    for (const auto& asked : scripted->stagedManifests) EXPECT_EQ(asked, manifest("1.5.0", "58"));
    ASSERT_EQ(scripted->launched.size(), 2u);
    EXPECT_EQ(scripted->launched.back(), staged);
    EXPECT_EQ(terminations, 1);

    // Quitting: the update stays blocked until the process ends.
    m.runPrimaryUpdateAction();
    m.checkForUpdates();
    EXPECT_EQ(scripted->checks, 3);
    EXPECT_EQ(scripted->stagedManifests.size(), 3u);
}

// A check that nobody asked for speaks on the status line only about a newer build.
TEST_F(UpdateCommandsTest, AnAutomaticCheckAnnouncesOnlyANewerBuild) {
    const struct {
        const char* name;
        Expected<AppUpdateManifest> result;
        std::string message;
    } cases[] = {
        {"failure", Error{"无法连接更新服务器。"}, "之前"},
        {"same build", manifest("1.4.2", "57"), "之前"},
        {"lower build", manifest("1.4.0", "56"), "之前"},
        {"unreadable build", manifest("1.4.3", "57a"), "之前"},
        {"newer build", manifest("1.5.0", "58"), "发现新版 v1.5.0 (58)，可一键更新。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->remove(AppModel::lastAutomaticUpdateCheckDefaultsKey);
        AppModel& m = start();
        m.checkForUpdatesIfNeeded();
        finishCheck(c.result);
        EXPECT_EQ(*m.statusMessage, c.message);
        EXPECT_FALSE(*m.isUpdateBusy);
    }
}

TEST_F(UpdateCommandsTest, AutomaticChecksAreSixHoursApartAcrossRestarts) {
    start().checkForUpdatesIfNeeded();
    EXPECT_EQ(scripted->checks, 1);
    ASSERT_TRUE(storedCheckTime());
    const double firstCheck = *storedCheckTime();
    EXPECT_EQ(firstCheck, wallSeconds());
    finishCheck(Error{"无法连接更新服务器。"});  // a failed check counts all the same

    // The same run and later runs, short of six hours: nothing.
    time.advance(3600);
    model().checkForUpdatesIfNeeded();
    start().checkForUpdatesIfNeeded();
    time.advance(21600 - 3600 - 1);
    start().checkForUpdatesIfNeeded();
    EXPECT_EQ(scripted->checks, 1);

    // A check the user asks for neither waits for nor moves the spacing.
    model().checkForUpdates();
    finishCheck(manifest("1.4.2", "57"));
    EXPECT_EQ(scripted->checks, 2);
    EXPECT_EQ(*storedCheckTime(), firstCheck);

    // Six hours after the last automatic one, the next run checks and records its start.
    time.advance(1);
    start().checkForUpdatesIfNeeded();
    EXPECT_EQ(scripted->checks, 3);
    EXPECT_EQ(*storedCheckTime(), firstCheck + 21600);

    // While that check runs nothing is recorded, even six hours on.
    time.advance(21600);
    model().checkForUpdatesIfNeeded();
    EXPECT_EQ(scripted->checks, 3);
    EXPECT_EQ(*storedCheckTime(), firstCheck + 21600);
}

// What the last start looks like when read back at start-up: the clock set back, hand-edited or
// corrupt values.
TEST_F(UpdateCommandsTest, TheStoredStartDecidesTheFirstAutomaticCheck) {
    const double now = wallSeconds();
    const struct {
        const char* name;
        std::optional<PlistValue> stored;
        bool checks;
    } cases[] = {
        {"nothing stored", std::nullopt, true},
        {"an hour ago", PlistValue(now - 3600), false},
        {"a second short of six hours", PlistValue(now - 21599), false},
        {"six hours ago", PlistValue(now - 21600), true},
        {"clock set back: an hour ahead", PlistValue(now + 3600), false},
        {"clock set back: six hours ahead", PlistValue(now + 21600), false},
        {"whole seconds", PlistValue(static_cast<std::int64_t>(now) - 30000), true},
        {"zero", PlistValue(0.0), true},
        {"negative", PlistValue(-5.0), true},
        {"not a number", PlistValue(std::string("昨天")), true},
        {"infinite", PlistValue(std::numeric_limits<double>::infinity()), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            defaults->set(AppModel::lastAutomaticUpdateCheckDefaultsKey, *c.stored);
        } else {
            defaults->remove(AppModel::lastAutomaticUpdateCheckDefaultsKey);
        }
        const int before = scripted->checks;
        start().checkForUpdatesIfNeeded();
        EXPECT_EQ(scripted->checks - before, c.checks ? 1 : 0);
        if (c.checks) {
            EXPECT_EQ(storedCheckTime(), now);
            finishCheck(manifest("1.4.2", "57"));
        }
    }
}

TEST_F(UpdateCommandsTest, AClockSetBackWaitsUntilItPassesTheRecordedStartBySixHours) {
    const double ahead = wallSeconds() + 7200;
    defaults->set(AppModel::lastAutomaticUpdateCheckDefaultsKey, PlistValue(ahead));
    start().checkForUpdatesIfNeeded();
    time.advance(7200 + 21600 - 1);
    start().checkForUpdatesIfNeeded();
    EXPECT_EQ(scripted->checks, 0);
    time.advance(1);
    model().checkForUpdatesIfNeeded();
    EXPECT_EQ(scripted->checks, 1);
    EXPECT_EQ(*storedCheckTime(), ahead + 21600);
}

TEST_F(UpdateCommandsTest, RepeatedPressesStartOneOperation) {
    AppModel& m = start();
    m.runPrimaryUpdateAction();
    m.runPrimaryUpdateAction();
    m.checkForUpdates();
    m.installLatestUpdate();  // nothing found yet: it would check, but one runs
    EXPECT_EQ(scripted->checks, 1);
    finishCheck(manifest("1.5.0", "58"));

    m.runPrimaryUpdateAction();
    m.runPrimaryUpdateAction();
    m.checkForUpdates();
    EXPECT_EQ(scripted->stagedManifests.size(), 1u);
    EXPECT_EQ(scripted->checks, 1);
    EXPECT_EQ(scripted->waitingStages(), 1u);
}

TEST_F(UpdateCommandsTest, ACheckClearsTheFoundUpdateUntilANewerBuildIsConfirmedAgain) {
    AppModel& m = start();
    m.checkForUpdates();
    finishCheck(manifest("1.5.0", "58"));
    ASSERT_TRUE(m.latestUpdate->has_value());
    m.checkForUpdates();
    EXPECT_FALSE(m.latestUpdate->has_value());
    finishCheck(manifest("1.4.2", "57"));
    EXPECT_FALSE(m.latestUpdate->has_value());
    EXPECT_EQ(m.updatePrimaryActionTitle(), "检查更新");
}

// The running version as the About page shows it, and the build the comparisons use.
TEST_F(UpdateCommandsTest, TheRunningBundleGivesTheVersionTextAndTheBuildNumber) {
    const struct {
        const char* name;
        std::optional<PlistValue::Dictionary> info;  // none: no bundle at all
        std::string text;
        std::int64_t build;
    } cases[] = {
        {"both keys",
         PlistValue::Dictionary{{"CFBundleShortVersionString", "1.4.2"}, {"CFBundleVersion", "57"}},
         "v1.4.2 (57)", 57},
        {"no version keys", PlistValue::Dictionary{}, "v0.0.0 (0)", 0},
        {"not text",
         PlistValue::Dictionary{{"CFBundleShortVersionString", 1}, {"CFBundleVersion", 57}},
         "v0.0.0 (0)", 0},
        {"unreadable build", PlistValue::Dictionary{{"CFBundleVersion", "57a"}}, "v0.0.0 (57a)", 0},
        {"signed build", PlistValue::Dictionary{{"CFBundleVersion", "+57"}}, "v0.0.0 (+57)", 57},
        {"no bundle", std::nullopt, "v0.0.0 (0)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(bundlePath);
        if (c.info) writeRunningBundle(*c.info);
        AppModel& m = makeModel();
        EXPECT_EQ(m.appVersionText(), c.text);
        EXPECT_EQ(m.currentBuildNumber(), c.build);
    }
}

TEST_F(UpdateCommandsTest, AnUnreadableBuildOnTheServerIsNeverNewer) {
    // Even when the running build reads as 0 itself.
    writeRunningBundle({{"CFBundleVersion", "0"}});
    AppModel& m = start();
    m.checkForUpdates();
    finishCheck(manifest("9.9.9", "57a"));
    EXPECT_FALSE(m.latestUpdate->has_value());
    EXPECT_EQ(*m.updateServerVersionText, "v9.9.9 (57a)");
    EXPECT_EQ(*m.updateStatusText, "已是最新版。");
}

// Early failures come back within the updater's call; the model still handles them on a later
// turn of the main queue, never in the middle of the command.
TEST_F(UpdateCommandsTest, AnAnswerWithinTheCallIsHandledOnALaterTurn) {
    scripted->failsWithinCall = Error{"更新地址无效。"};
    AppModel& m = start();
    m.checkForUpdates();
    EXPECT_TRUE(*m.isUpdateBusy);
    EXPECT_EQ(*m.updateServerVersionText, "检查中");
    time.queue.runReady();
    EXPECT_FALSE(*m.isUpdateBusy);
    EXPECT_EQ(*m.statusMessage, "检查更新失败：更新地址无效。");
}

TEST_F(UpdateCommandsTest, WithoutAnUpdaterACheckSaysWhy) {
    updater.reset();
    AppModel& m = start();
    m.checkForUpdates();
    time.queue.runReady();
    EXPECT_FALSE(*m.isUpdateBusy);
    EXPECT_EQ(*m.updateServerVersionText, "检查失败");
    EXPECT_EQ(*m.statusMessage, "检查更新失败：这个版本没有配置更新服务，无法检查或安装更新。");
}

// The model is released while the updater works: the late answer finds nothing to touch (the
// address sanitizer would see a stale model).
TEST_F(UpdateCommandsTest, AModelGoneBeforeTheResultIgnoresIt) {
    for (const bool answeredBeforeRelease : {false, true}) {
        SCOPED_TRACE(answeredBeforeRelease ? "answer queued, then released"
                                           : "released, then answer");
        {
            auto gone = std::make_unique<AppModel>(environment());
            gone->checkForUpdates();
            if (answeredBeforeRelease) {
                ASSERT_TRUE(scripted->finishCheck(manifest("1.5.0", "58")));
            }
        }
        if (!answeredBeforeRelease) {
            ASSERT_TRUE(scripted->finishCheck(manifest("1.5.0", "58")));
        }
        time.queue.runReady();
    }
    // The same for a download that finishes late.
    AppModel& m = start();
    m.checkForUpdates();
    finishCheck(manifest("1.5.0", "58"));
    m.installLatestUpdate();
    makeModel();
    finishStage(StagedAppUpdate{manifest("1.5.0", "58"), folder.path() / "install.sh"});
    EXPECT_TRUE(scripted->launched.empty());
    EXPECT_EQ(terminations, 0);
}

}  // namespace
}  // namespace nuvek::test
