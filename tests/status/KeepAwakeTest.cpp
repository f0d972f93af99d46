// Keep-awake sessions on virtual time: the held activity, the display declaration, the 1 s tick
// and the 30 s renewal, and what the user reads of them.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "shell/AppDiagnostics.h"
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

using Call = SimPowerAssertions::Call;
using Kind = Call::Kind;

constexpr const char* changed = "local cn.vorn.nuvek.hotkeys.sleepStatusItemChanged";
constexpr const char* userActivity = "云杉工坊：不锁屏 / 不进屏保。";
// The two option masks differ in a single bit, 1 << 40, which is present while the session also
// keeps the display on.
constexpr std::uint64_t systemOnly = 0xffffffULL;
constexpr std::uint64_t withDisplay = 0x10000ffffffULL;

class KeepAwakeTest : public DispatchFixture {
  protected:
    // Builds the model on first use, so a test can prepare its simulated services before the model
    // exists. Later calls return the same model.
    AppModel& m() {
        if (!made_) {
            makeModel();
            made_ = true;
        }
        return model();
    }
    std::vector<SimProcessActivities::Record> activities() const {
        return processActivities->records();
    }
    // Ended activities stay in the records with active set to false, so the size of the list
    // counts activities ever begun and this counts the ones still held.
    std::size_t activeActivities() const {
        std::size_t count = 0;
        for (const auto& record : processActivities->records()) count += record.active;
        return count;
    }
    // The count runs from the start of the test, so most checks compare it with a value taken just
    // before the step.
    int changes() { return posted[changed]; }
    // How often the events log names this event.
    std::size_t logged(const std::string& event) const {
        // A log that does not exist yet fails to open, the loop never runs and the count is 0. The
        // space put before the name keeps it from matching the tail of a longer word, and a line
        // counts once however often it holds the name.
        std::ifstream in(paths.logs / "nuvek-hotkeys" / "events.log");
        std::size_t count = 0;
        for (std::string line; std::getline(in, line);)
            count += line.find(" " + event) != line.npos;
        return count;
    }

  private:
    // Stays true after dropModel(), so m() does not build a second model. A test that drops its
    // model must not call m() afterwards.
    bool made_ = false;
};

TEST_F(KeepAwakeTest, RemainingTimeReadsInHoursMinutesOrSeconds) {
    // Seconds left when the text is read → the text.
    const std::pair<int, std::string> cases[] = {
        {12 * 3600, "剩余 12 小时 0 分"},
        {3600, "剩余 1 小时 0 分"},
        {3600 + 125, "剩余 1 小时 2 分"},
        {3599, "剩余 59 分 59 秒"},
        {60, "剩余 1 分 0 秒"},
        {59, "剩余 59 秒"},
        {1, "剩余 1 秒"},
    };
    // The clock moves without the queue, and the display switch reads the time (as the tick
    // would, without hours of ticks).
    for (const auto& [left, text] : cases) {
        // 720 minutes are 43200 s. For 3725 s left the clock moves 39475 s, and the text drops the
        // odd 5 s because hours are shown with minutes only.
        m().startKeepAwake(720);
        time.clock->advance(720 * 60 - left);
        // Setting the value it already has still rebuilds the text, which is what this test relies
        // on.
        m().setKeepAwakePreventDisplaySleep(false);
        EXPECT_EQ(*m().keepAwakeStatusText, text) << left;
        // Each case needs a fresh end date, so the session is closed before the next start.
        m().stopKeepAwake();
    }
    // Part of a second left counts as a whole one (the display switch reads the time between
    // two ticks).
    m().startKeepAwake(1);
    // Leaves 59.75 s, which rounds up to 60 and therefore reads as one minute and no seconds.
    time.clock->advance(0.25);
    m().setKeepAwakePreventDisplaySleep(false);
    EXPECT_EQ(*m().keepAwakeStatusText, "剩余 1 分 0 秒");
}

TEST_F(KeepAwakeTest, StartingATimedSessionSaysSoAndTicksEverySecondUntilTheEnd) {
    m().startKeepAwake(30);
    EXPECT_TRUE(*m().keepAwakeEnabled);
    EXPECT_EQ(*m().keepAwakeStatusText, "剩余 30 分 0 秒");
    EXPECT_EQ(*m().statusMessage, "永不睡眠已开启：剩余 30 分 0 秒。");
    EXPECT_EQ(changes(), 1);
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0],
              (SimProcessActivities::Record{systemOnly, "云杉工坊：永不睡眠。", true, {}}));
    // The display option is off here, so the session holds an activity but declares nothing for
    // the display.
    EXPECT_TRUE(powerAssertions->calls().empty());

    // time.advance also runs the timers that fall due, unlike time.clock->advance. One tick
    // rewrites the text and posts one change.
    time.advance(1);
    EXPECT_EQ(*m().keepAwakeStatusText, "剩余 29 分 59 秒");
    EXPECT_EQ(changes(), 2);
    // 1 + 1798 = 1799 s have passed of 1800, so the session is one tick from its end.
    time.advance(30 * 60 - 2);
    EXPECT_EQ(*m().keepAwakeStatusText, "剩余 1 秒");
    EXPECT_TRUE(*m().keepAwakeEnabled);
    const int before = changes();
    time.advance(1);  // the tick at the end date ends it
    EXPECT_FALSE(*m().keepAwakeEnabled);
    EXPECT_EQ(*m().keepAwakeStatusText, "未开启");
    EXPECT_EQ(*m().statusMessage, "永不睡眠已到时，已恢复系统睡眠。");
    // The last tick posts once for the whole ending, not once for the tick and again for the stop.
    EXPECT_EQ(changes(), before + 1);
    EXPECT_EQ(activeActivities(), 0u);
    time.advance(10);
    EXPECT_EQ(changes(), before + 1);  // no tick after the end
}

TEST_F(KeepAwakeTest, AnIndefiniteSessionChangesNothingOnItsOwn) {
    // Zero and negative minutes both mean a session without an end date.
    for (const int minutes : {0, -5}) {
        m().startKeepAwake(minutes);
        EXPECT_EQ(*m().keepAwakeStatusText, "无限期");
        EXPECT_EQ(*m().statusMessage, "永不睡眠已开启：无限期。");
        const int after = changes();
        // An hour passes without a post because no tick runs when there is no remaining time to
        // show.
        time.advance(3600);
        EXPECT_EQ(changes(), after);
        EXPECT_TRUE(*m().keepAwakeEnabled);
        m().stopKeepAwake();
        EXPECT_EQ(*m().statusMessage, "永不睡眠已关闭。");
    }
}

TEST_F(KeepAwakeTest, StartingAgainReplacesTheSessionEndingTheOldActivityFirst) {
    m().startKeepAwake(30);
    m().startKeepAwake(0);
    // A restart begins a new activity instead of reusing the old one. The first must be ended, or
    // sleep would stay blocked by an activity that no session owns.
    ASSERT_EQ(activities().size(), 2u);
    EXPECT_FALSE(activities()[0].active);
    EXPECT_TRUE(activities()[1].active);
    const int after = changes();
    // A tick left over from the 30 minute session would post 120 times here, so an unchanged count
    // shows it was cancelled by the second start.
    time.advance(120);  // the indefinite session has no tick
    EXPECT_EQ(changes(), after);
    m().startKeepAwake(60);
    EXPECT_EQ(*m().keepAwakeStatusText, "剩余 1 小时 0 分");
    EXPECT_EQ(activeActivities(), 1u);
}

// Each declaration carries the id it was given and the id it got back. The first passes 0 and
// receives 1, and renewals pass 1 again so that one assertion is extended rather than a new one
// added.
TEST_F(KeepAwakeTest, TheDisplayOptionDeclaresRenewsAndReleasesUnderOneID) {
    m().setKeepAwakePreventDisplaySleep(true);
    EXPECT_EQ(defaults->boolValue("keepAwakePreventDisplaySleep").valueOr(false), true);
    EXPECT_TRUE(powerAssertions->calls().empty());  // nothing runs: only stored
    EXPECT_EQ(changes(), 0);
    EXPECT_EQ(*m().statusMessage, "正在启动...");

    m().startKeepAwake(0);
    EXPECT_EQ(activities().back().options, withDisplay);
    EXPECT_EQ(activities().back().reason, "云杉工坊：永不睡眠并保持屏幕亮起。");
    EXPECT_EQ(powerAssertions->calls(), (std::vector<Call>{{Kind::declare, userActivity, 0, 1u}}));
    // The calls are the first declaration plus renewals at 30 s and 60 s, three in all.
    time.advance(60);  // renewed twice under the same id
    EXPECT_EQ(powerAssertions->calls().size(), 3u);
    EXPECT_EQ(powerAssertions->calls().back(), (Call{Kind::declare, userActivity, 1, 1u}));

    const int before = changes();
    m().setKeepAwakePreventDisplaySleep(false);  // released at once, renewal stops
    EXPECT_EQ(powerAssertions->calls().back(), (Call{Kind::release, "", 1, std::nullopt}));
    EXPECT_EQ(*m().statusMessage, "永不睡眠只阻止系统睡眠。");
    // The running activity cannot keep its old options, so the switch replaces it. Exactly one is
    // active afterwards, and the session itself goes on.
    EXPECT_EQ(activities().back().options, systemOnly);
    EXPECT_EQ(activeActivities(), 1u);
    EXPECT_EQ(changes(), before + 1);
    // Long enough for three renewals. The count stays at 4: three declarations and the release.
    time.advance(90);
    EXPECT_EQ(powerAssertions->calls().size(), 4u);

    m().setKeepAwakePreventDisplaySleep(true);  // declared at once
    EXPECT_EQ(*m().statusMessage, "永不睡眠已保持屏幕亮起。");
    // The released id is forgotten, so the declaration starts from 0 again and receives a new id,
    // 2.
    EXPECT_EQ(powerAssertions->calls().back(), (Call{Kind::declare, userActivity, 0, 2u}));
    m().stopKeepAwake();
    EXPECT_EQ(powerAssertions->calls().back(), (Call{Kind::release, "", 2, std::nullopt}));
    EXPECT_TRUE(powerAssertions->held().empty());
}

TEST_F(KeepAwakeTest, ARefusedDeclarationIsTriedAgainAtTheNextRenewal) {
    m().setKeepAwakePreventDisplaySleep(true);
    powerAssertions->setRefusing(true);
    m().startKeepAwake(0);
    // A refusal for the display leaves the ordinary start message in place, unlike a refused sleep
    // lock, which is told to the user.
    EXPECT_EQ(*m().statusMessage, "永不睡眠已开启：无限期。");  // reports nothing
    powerAssertions->setRefusing(false);
    time.advance(30);
    // The refused attempt left no id behind, so the retry passes 0 like a first declaration.
    EXPECT_EQ(powerAssertions->calls().back(), (Call{Kind::declare, userActivity, 0, 1u}));
    m().stopKeepAwake();
    EXPECT_EQ(powerAssertions->calls().back().kind, Kind::release);
}

TEST_F(KeepAwakeTest, ARefusedSleepLockIsSaidLoggedOnceAndRetriedEveryThirtySeconds) {
    // The log checks below count lines in the events log, so diagnostics are switched on before
    // the first refusal.
    AppDiagnostics::setEnabled(true);
    processActivities->refuseWith("systemd-logind 拒绝了睡眠锁：权限不足");
    m().startKeepAwake(30);
    const std::string warning =
        "阻止系统睡眠失败：systemd-logind 拒绝了睡眠锁：权限不足。计时照常，每 30 秒重试。";
    EXPECT_TRUE(*m().keepAwakeEnabled);  // the session's timers run as ever
    // The refusal takes the place of the start message, and the status text carries it after the
    // remaining time, where each tick must keep it.
    EXPECT_EQ(*m().statusMessage, warning);
    EXPECT_EQ(*m().keepAwakeStatusText,
              "剩余 30 分 0 秒 · 阻止系统睡眠失败：systemd-logind 拒绝了睡眠锁：权限不足");
    time.advance(1);
    EXPECT_EQ(*m().keepAwakeStatusText,
              "剩余 29 分 59 秒 · 阻止系统睡眠失败：systemd-logind 拒绝了睡眠锁：权限不足");
    // 1 + 29 s reaches the first renewal. The simulation records refused requests too, so there
    // are now two records, the earlier one ended. Its active flag means not yet ended and says
    // nothing about being granted.
    time.advance(29);  // the renewal asks again, still refused
    EXPECT_EQ(activities().size(), 2u);
    EXPECT_EQ(activeActivities(), 1u);
    EXPECT_EQ(logged("keep_awake_sleep_block_failed"), 1u);

    processActivities->refuseWith(std::nullopt);
    // The second renewal, at 60 s, succeeds: the suffix leaves the status text, the message
    // reports the recovery, and 30 minutes less 60 s reads as 29 minutes.
    time.advance(30);
    EXPECT_EQ(activities().size(), 3u);
    EXPECT_EQ(*m().keepAwakeStatusText, "剩余 29 分 0 秒");
    EXPECT_EQ(*m().statusMessage, "永不睡眠已能阻止系统睡眠。");
    time.advance(60);  // granted: no more asking
    EXPECT_EQ(activities().size(), 3u);

    // A new start logs a refusal again, once.
    processActivities->refuseWith("无法连接系统总线，找不到 systemd-logind");
    m().startKeepAwake(0);
    // Three more refused renewals add no log line, so the total is one for each of the two starts
    // that met a refusal.
    time.advance(90);
    EXPECT_EQ(logged("keep_awake_sleep_block_failed"), 2u);
    EXPECT_EQ(*m().keepAwakeStatusText,
              "无限期 · 阻止系统睡眠失败：无法连接系统总线，找不到 systemd-logind");
    m().stopKeepAwake();
    EXPECT_EQ(*m().keepAwakeStatusText, "未开启");
}

TEST_F(KeepAwakeTest, StopWithNothingRunningStillSaysOffAndPosts) {
    m().statusMessage = std::string("之前");
    // Passing false keeps the current status message, while the status text is still reset and the
    // change still posted.
    m().stopKeepAwake(false);
    EXPECT_EQ(*m().keepAwakeStatusText, "未开启");
    EXPECT_EQ(changes(), 1);
    EXPECT_EQ(*m().statusMessage, "之前");
    EXPECT_TRUE(powerAssertions->calls().empty());
}

TEST_F(KeepAwakeTest, CustomHoursAreClampedStoredAndStartedAsMinutes) {
    // The setter limits hours to 1 through 12, and both the published value and the stored one
    // hold the limited number.
    const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {1, 1}, {7, 7}, {12, 12}, {13, 12}};
    for (const auto& [asked, kept] : cases) {
        m().setKeepAwakeCustomHours(asked);
        EXPECT_EQ(*m().keepAwakeCustomHours, kept) << asked;
        // The fallback 0 lies outside the allowed range, so a value that was never stored fails
        // the check.
        EXPECT_EQ(defaults->integerValue("keepAwakeCustomHours").valueOr(0), kept) << asked;
    }
    // Changing the custom hours posts nothing, running session or not being irrelevant to the
    // stored choice.
    EXPECT_EQ(changes(), 0);
    m().setKeepAwakeCustomHours(2);
    m().startKeepAwakeCustomHours();
    EXPECT_EQ(*m().keepAwakeStatusText, "剩余 2 小时 0 分");
    m().setKeepAwakeCustomHours(5);  // a running session keeps its end
    // 7199 s of the two hours remain, giving 1 hour 59 minutes. The new value 5 matters only to a
    // later start.
    time.advance(1);
    EXPECT_EQ(*m().keepAwakeStatusText, "剩余 1 小时 59 分");
}

TEST_F(KeepAwakeTest, StoredCustomHoursReadBackClamped) {
    // A stored 0 reads back as 3, whereas the setter turns 0 into 1. Other values outside the
    // range go to the nearer limit: 13 to 12 and -5 to 1.
    const std::pair<int, int> cases[] = {{0, 3}, {13, 12}, {-5, 1}, {4, 4}};
    for (const auto& [stored, read] : cases) {
        defaults->set("keepAwakeCustomHours", PlistValue(stored));
        m().loadKeepAwakeSettings();
        EXPECT_EQ(*m().keepAwakeCustomHours, read) << stored;
    }
}

TEST_F(KeepAwakeTest, TheSleepItemSwitchAndTheSleepPanelRequest) {
    m().setSleepStatusItemVisible(true);
    EXPECT_EQ(*m().statusMessage, "睡眠状态栏图标已显示。");
    EXPECT_EQ(defaults->boolValue("sleepStatusItemVisibleV1").valueOr(false), true);
    m().setSleepStatusItemVisible(false);
    EXPECT_EQ(*m().statusMessage, "睡眠状态栏图标已隐藏。");
    // One post for showing and one for hiding.
    EXPECT_EQ(changes(), 2);

    installHandlers();
    m().showSleepPanel();
    m().showSleepPanel();
    // The id grows with every request, so asking twice in a row is still seen as a change.
    EXPECT_EQ(*m().sleepPanelRequestID, 2);
    EXPECT_EQ(presentedWindows, 2);
    EXPECT_EQ(*m().selectedModuleName, "插件中心");
    EXPECT_EQ(*m().statusMessage, "已打开睡眠面板。");
    // Opening the panel must not start a session.
    EXPECT_FALSE(*m().keepAwakeEnabled);
}

TEST_F(KeepAwakeTest, TimersDoNothingOnceTheModelIsGone) {
    m().setKeepAwakePreventDisplaySleep(true);
    m().startKeepAwake(30);
    // Taken before the model goes, so the release made during teardown is the one call added.
    const std::size_t calls = powerAssertions->calls().size();
    dropModel();
    EXPECT_EQ(activeActivities(), 0u);
    time.advance(120);  // would crash or declare if the timers outlived the model
    EXPECT_EQ(powerAssertions->calls().size(), calls + 1);  // the release at teardown only
}

}  // namespace
}  // namespace nuvek::test
