#include "support/ModelFixture.h"

namespace nuvek::test {
namespace {

class AppModelState : public ModelFixture {};

TEST_F(AppModelState, AFreshModelShowsItsInitialValues) {
    // Both settings must be in place before the model is made. The stored value is true so that
    // the check on diagnosticsEnabled below can tell a value read from storage from a plain false.
    accessibility->setTrusted(false);
    defaults->set("diagnosticsEnabled", true);
    AppModel& m = makeModel();

    EXPECT_EQ(*m.statusMessage, "正在启动...");
    EXPECT_EQ(*m.selectedModuleName, "功能快捷键");
    EXPECT_EQ(*m.selectedAboutSection, "设置");
    EXPECT_EQ(*m.keepAwakeStatusText, "未开启");
    EXPECT_EQ(*m.updateServerVersionText, "未检查");
    EXPECT_EQ(*m.updateStatusText, "未检查");
    EXPECT_EQ(*m.classicTabSwitcherStatusText, "未监听");
    EXPECT_EQ(*m.keepAwakeCustomHours, 3);
    EXPECT_TRUE(*m.networkSpeedShowMemory);
    EXPECT_FALSE(*m.advancedListeningAuthorized);
    EXPECT_TRUE(*m.diagnosticsEnabled);
    // A failure in this loop doesn't say which flag was wrong, as just the values are copied into
    // the list.
    for (bool flag :
         {*m.isPaused, *m.scrollEngineRunning, *m.isSettingsPresented, *m.launchAtLoginEnabled,
          *m.isLauncherScanning, *m.isRunningOptimization, *m.keepAwakeEnabled,
          *m.keepAwakePreventDisplaySleep, *m.sleepStatusItemVisible, *m.networkSpeedPluginEnabled,
          *m.networkSpeedShowCPU, *m.networkSpeedShowGPU, *m.isUpdateBusy,
          *m.isReleaseNotePresented, *m.isImportingKemoConfig, *m.classicTabSwitcherEnabled,
          *m.classicTabSwitcherRunning}) {
        EXPECT_FALSE(flag);
    }
    EXPECT_TRUE(m.items->empty());
    EXPECT_FALSE(m.selectedID->has_value());
    EXPECT_EQ(*m.classicTabSwitcherHUDState, ClassicTabSwitcherHUDState::hidden());
    EXPECT_EQ(m.fileURL, paths.applicationSupport / "nuvek-hotkeys" / "shortcuts.json");
    EXPECT_EQ(m.launcherIndexURL,
              paths.applicationSupport / "nuvek-hotkeys" / "launcher-index.json");
    // Creating the model touches nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(paths.applicationSupport));
}

TEST_F(AppModelState, TrustedAtCreationIsSeenByBothTrustFields) {
    accessibility->setTrusted(true);
    AppModel& m = makeModel();
    // The model's public trust field is already true, and the refresh compares against what it
    // last saw. If that had started as false, the refresh would take the trust as newly granted
    // and reload.
    EXPECT_TRUE(*m.advancedListeningAuthorized);
    // The permission refresh sees no change, so with a quiet status line it reloads nothing.
    m.refreshAuthorizationAndReloadIfNeeded();
    // Still the start-up text, so the refresh wrote no status.
    EXPECT_EQ(*m.statusMessage, "正在启动...");
}

TEST(AppModelTables, KnownApplicationsNeedPreparedKeys) {
    // The count includes aliases: "apps" and "app" are two keys for one application. Adding or
    // removing a key means changing this number.
    EXPECT_EQ(AppModel::knownAppBundleIDs.size(), 31u);
    EXPECT_EQ(AppModel::knownAppBundleID("chrome"), "com.google.Chrome");
    EXPECT_EQ(AppModel::knownAppBundleID("google chrome"), "com.google.Chrome");
    EXPECT_EQ(AppModel::knownAppBundleID("apps"), "com.apple.apps.launcher");
    EXPECT_EQ(AppModel::knownAppBundleID("app"), "com.apple.apps.launcher");
    EXPECT_EQ(AppModel::knownAppBundleID("微信"), "com.tencent.xinWeChat");
    // The lookup neither lowers the case nor strips ".app", so callers must do both before asking.
    EXPECT_FALSE(AppModel::knownAppBundleID("Chrome"));
    EXPECT_FALSE(AppModel::knownAppBundleID("chrome.app"));
}

TEST(AppModelTables, KeepAwakeDurationsAreSixRowsStartingWithoutEnd) {
    const auto& options = AppModel::keepAwakeDurationOptions();
    // Stops the test on a wrong size, since front() and back() need a table that isn't empty.
    ASSERT_EQ(options.size(), 6u);
    EXPECT_EQ(options.front(), (KeepAwakeDurationOption{0, "无限期"}));
    // The number is in minutes, 8 × 60 = 480. In the first row 0 stands for no end, not for a
    // duration of zero.
    EXPECT_EQ(options.back(), (KeepAwakeDurationOption{480, "8 小时"}));
}

TEST_F(AppModelState, TheLastStatusWriteWinsAndEveryWriteSignals) {
    AppModel& m = makeModel();
    int signals = 0;
    auto subscription = m.objectWillChange.subscribe([&] { ++signals; });
    // Two equal writes and a different one give three signals: a write is announced even if the
    // value stays the same, so observers can't take a signal as proof of a change.
    m.statusMessage = "一";
    m.statusMessage = "一";
    m.statusMessage = "二";
    EXPECT_EQ(*m.statusMessage, "二");
    EXPECT_EQ(signals, 3);
}

TEST_F(AppModelState, MissingOptionalServicesNeverDoAnythingIrreversible) {
    const AppModelEnvironment env = AppModelEnvironment::completed(environment());
    AlertRequest ask;
    ask.buttons = {"移到废纸篓", "取消"};
    // The buttons count from zero, so 1 is the second one, the cancel button. With no real alert
    // service the answer is thus a refusal to move anything to the trash.
    EXPECT_EQ(env.alerts->runModal(ask), 1u);
    EXPECT_FALSE(env.trash->moveToTrash("/Applications/Some.app").isOk());
    bool ran = false;
    env.backgroundQueue->async([&] { ran = true; });
    // The flag is read straight after async without waiting, so the substitute queue must run the
    // block before it returns.
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace nuvek::test
