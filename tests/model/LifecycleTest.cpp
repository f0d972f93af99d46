/*
 * Follows the model from first start through stored settings to shutdown and release. The tests
 * fill the fake defaults before starting, then read back both the published values and the stored
 * ones, since start-up may write some keys and must leave others alone. Time is advanced by hand,
 * which shows whether delayed work ran, was replaced or was flushed early. Callbacks and saves are
 * also tried across the end of the model's life.
 */
#include "rules/DefaultShortcuts.h"
#include "support/model/DispatchAccess.h"
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

using Access = AppModelTestAccess;

class LifecycleTest : public DispatchFixture {
  protected:
    // Gives an empty optional for a key that was never written, which lets a test tell an absent
    // setting from one stored as false.
    std::optional<PlistValue> stored(std::string_view key) const { return defaults->object(key); }
};

TEST_F(LifecycleTest, FirstStartFromAnEmptyHome) {
    AppModel& m = startModel();
    EXPECT_EQ(stored("networkSpeedShowMemoryV1"), PlistValue(true));
    EXPECT_EQ(stored("networkSpeedShowCPUV1"), PlistValue(false));
    EXPECT_EQ(stored("networkSpeedShowGPUV1"), PlistValue(false));
    EXPECT_EQ(stored("networkSpeedDisplayOptionsVersionV1"), PlistValue(1));
    EXPECT_TRUE(*m.networkSpeedShowMemory);
    EXPECT_FALSE(*m.sleepStatusItemVisible);
    EXPECT_FALSE(*m.networkSpeedPluginEnabled);
    EXPECT_FALSE(*m.classicTabSwitcherEnabled);
    EXPECT_EQ(*m.keepAwakeCustomHours, 3);

    // The built-in rules are saved and registered; the status line is the registration's.
    EXPECT_EQ(savedRules().size(), defaultShortcuts(*uuids, paths.home).size());
    EXPECT_EQ(*m.items, savedRules());
    EXPECT_FALSE(hotKeys->registrations().empty());
    EXPECT_EQ(*m.statusMessage, "后台快捷键已启用。");
    EXPECT_TRUE(*m.advancedListeningAuthorized);
}

TEST_F(LifecycleTest, StoredSettingsAreReadAndNothingIsWrittenOverThem) {
    // Start-up takes the presence of this key, whatever its value, as a sign that the display
    // options were already written. That is why the memory key below stays absent.
    defaults->set("networkSpeedDisplayOptionsVersionV1", PlistValue("任何值"));
    defaults->set("networkSpeedShowCPUV1", PlistValue(true));
    defaults->set("sleepStatusItemVisibleV1", PlistValue(true));
    defaults->set("classicTabSwitcherEnabledV1", PlistValue(true));
    defaults->set("keepAwakePreventDisplaySleep", PlistValue(true));
    defaults->set("keepAwakeCustomHours", PlistValue(20));
    AppModel& m = startModel();
    EXPECT_FALSE(stored("networkSpeedShowMemoryV1"));
    EXPECT_TRUE(*m.networkSpeedShowMemory);  // absent reads as shown
    EXPECT_TRUE(*m.networkSpeedShowCPU);
    EXPECT_TRUE(*m.sleepStatusItemVisible);
    EXPECT_TRUE(*m.classicTabSwitcherEnabled);
    EXPECT_TRUE(*m.keepAwakePreventDisplaySleep);
    // The stored 20 is brought down to 12 when it is read.
    EXPECT_EQ(*m.keepAwakeCustomHours, 12);
}

TEST_F(LifecycleTest, RevealingTheOwnWindowPrefersPresentingThenShowingThenTheNotification) {
    AppModel& m = modelWith({});
    // The callback is taken once and used throughout, so it has to look up the handlers at each
    // call. It also outlives the model and then answers false.
    const auto reveal = m.revealSelfAppCallback();

    EXPECT_TRUE(reveal());
    EXPECT_EQ(posted["distributed cn.vorn.nuvek.hotkeys.showWindow"], 1);

    m.showWindowHandler = [this] { ++shownWindows; };
    EXPECT_TRUE(reveal());
    EXPECT_EQ(shownWindows, 1);

    // From here a presenting handler exists too. The count of shown windows stays at 1 and the
    // notification count at 1, which proves that one way is used per call.
    installHandlers();
    EXPECT_TRUE(reveal());
    EXPECT_EQ(presentedWindows, 1);
    EXPECT_EQ(shownWindows, 1);
    EXPECT_EQ(posted["distributed cn.vorn.nuvek.hotkeys.showWindow"], 1);

    dropModel();
    EXPECT_FALSE(reveal());
}

TEST_F(LifecycleTest, ShutdownWritesAPendingPhraseSaveAndStopsWhatRuns) {
    AppModel& m = modelWith({makeRule("网页", "R", {"option"}, ShortcutAction::openURL, "a.cn")});
    int saves = 0;
    int reloads = 0;
    int ticks = 0;
    m.schedulePhraseSaveWork(
        0.35, [&] { ++saves; }, [&] { ++reloads; });
    Access::startSystemMonitorTimer(m, [&] { ++ticks; });
    m.keepAwakeEnabled = true;
    m.startRecording("id-网页");
    m.statusMessage = std::string("之前的状态");

    m.shutdown();
    // The save was due after 0.35 seconds and no time has passed, so shutdown itself ran it.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(reloads, 0);  // no expander reload at quit
    EXPECT_FALSE(*m.keepAwakeEnabled);
    EXPECT_EQ(*m.keepAwakeStatusText, "未开启");
    EXPECT_EQ(posted["local cn.vorn.nuvek.hotkeys.sleepStatusItemChanged"], 1);
    // Ending the recording at shutdown must not replace the status text.
    EXPECT_EQ(*m.statusMessage, "之前的状态");
    EXPECT_TRUE(taps->taps().back()->isInvalidated());
    // Goes well past the 0.35 second deadline: a save left scheduled would make the count 2, and a
    // timer left running would raise ticks.
    time.advance(5);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(ticks, 0);

    m.shutdown();  // repeatable
    EXPECT_EQ(saves, 1);
}

TEST_F(LifecycleTest, ReleasingTheModelRunsShutdownAndADelayedSaveRunsOnce) {
    AppModel& m = modelWith({});
    int saves = 0;
    int reloads = 0;
    m.schedulePhraseSaveWork(
        0.35, [&] { ++saves; }, [&] { ++reloads; });
    m.schedulePhraseSaveWork(
        0.35, [&] { saves += 10; }, [&] { ++reloads; });  // replaces it
    time.advance(0.35);
    // Only the replacement ran: 0 + 10 = 10. Had the first save survived as well, the sum would be
    // 11.
    EXPECT_EQ(saves, 10);
    EXPECT_EQ(reloads, 1);

    // Left pending on purpose. Dropping the model flushes it, 10 + 1 = 11, and the later advance
    // must not run it again.
    m.schedulePhraseSaveWork(0.35, [&] { ++saves; }, {});
    dropModel();
    EXPECT_EQ(saves, 11);
    time.advance(1);
    EXPECT_EQ(saves, 11);
}

}  // namespace
}  // namespace nuvek::test
