// The model's side of the status page, the sleep hot key and the network-speed switches.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/model/DispatchAccess.h"
#include "support/model/DispatchFixture.h"

namespace nuvek::test {
namespace {

class StatusModelTest : public DispatchFixture {
  protected:
    // Returns copies in list order, read from the current model at each call. Results go stale
    // after the model changes, and editing them does not touch the model.
    std::vector<ShortcutItem> sleepRules() {
        std::vector<ShortcutItem> found;
        for (const ShortcutItem& rule : *model().items) {
            if (rule.action == ShortcutAction::showSleepPanel) found.push_back(rule);
        }
        return found;
    }
};

// The number of memory readings stands for the number of samples, so each step can be checked by
// how far it moves the count.
TEST_F(StatusModelTest, ShowingThePageSamplesAtOnceAndKeepsOneTimer) {
    AppModel& m = makeModel();
    systemStatistics->interfaces = {
        {"eth0", true, true, false, SystemStatistics::ByteCounters{0, 0}}};
    systemStatistics->setMemory(1000 * 4096, 500 * 4096);
    // Samples at once instead of waiting a second for the first tick.
    m.startSystemMonitor();
    EXPECT_EQ(m.systemMonitorSnapshot->memory.usedBytes, 500u * 4096);
    EXPECT_EQ(systemStatistics->memoryReadings, 1);
    time.advance(1);
    EXPECT_EQ(systemStatistics->memoryReadings, 2);

    m.startSystemMonitor();  // one more sample, no second timer
    EXPECT_EQ(systemStatistics->memoryReadings, 3);
    // Three ticks take the count from 3 to 6. A second timer would have taken it to 9.
    time.advance(3);
    EXPECT_EQ(systemStatistics->memoryReadings, 6);

    m.stopSystemMonitor();
    // Changed while the monitor is stopped, so the bytes are first seen by the sample taken on
    // restart.
    systemStatistics->interfaces[0].counters = SystemStatistics::ByteCounters{10'000, 5000};
    time.advance(10);
    EXPECT_EQ(systemStatistics->memoryReadings, 6);
    // Back on screen: the first rate is the average over the whole time away.
    m.startSystemMonitor();
    // The last sample before the stop was 10 s ago and is still the base: 10000 / 10 = 1000 down
    // and 5000 / 10 = 500 up.
    EXPECT_EQ(m.systemMonitorSnapshot->network.downloadBytesPerSecond, 1000);
    EXPECT_EQ(m.systemMonitorSnapshot->network.uploadBytesPerSecond, 500);

    m.refreshSystemMonitorSnapshot();
    EXPECT_EQ(systemStatistics->memoryReadings, 8);
    m.shutdown();
    // Shutdown has to end the timer started above, otherwise five more samples would follow.
    time.advance(5);
    EXPECT_EQ(systemStatistics->memoryReadings, 8);
}

TEST_F(StatusModelTest, TheMonitorTimerDoesNothingOnceTheModelIsGone) {
    makeModel().startSystemMonitor();
    dropModel();
    time.advance(3);
    // The one reading is the immediate sample, since the model is dropped before the first tick.
    EXPECT_EQ(systemStatistics->memoryReadings, 1);
}

TEST_F(StatusModelTest, RecordingTheSleepHotKeyCreatesItsRuleOnceDisabled) {
    AppModel& m = modelWith({makeRule("网页", "R", {"option"}, ShortcutAction::openURL, "a.cn")});
    // Needed for the presented window that is counted further down.
    installHandlers();
    EXPECT_EQ(m.sleepHotkeySummary(), "未设置");
    EXPECT_FALSE(m.sleepHotkeyConfigured());
    EXPECT_FALSE(m.isRecordingSleepHotkey());

    m.startSleepHotkeyRecording();
    ASSERT_EQ(sleepRules().size(), 1u);
    const ShortcutItem rule = sleepRules().front();
    // The new rule's id is taken from the rule itself, so the comparison covers everything except
    // how the id is made.
    EXPECT_EQ(rule, (ShortcutItem{rule.id,
                                  "打开睡眠面板",
                                  "系统设置",
                                  "S",
                                  {"control", "option", "command"},
                                  ShortcutAction::showSleepPanel,
                                  "sleep-panel",
                                  false,
                                  "只打开睡眠面板，不直接开启睡眠会话。"}));
    EXPECT_EQ(m.items->back().id, rule.id);
    // The rule is saved as soon as it is created, before any combination has been recorded.
    EXPECT_EQ(savedRules(), *m.items);
    EXPECT_EQ(*m.selectedID, rule.id);
    EXPECT_EQ(*m.selectedModuleName, "关于");
    EXPECT_EQ(*m.recordingItemID, rule.id);
    EXPECT_TRUE(m.isRecordingSleepHotkey());
    // The rule is created disabled, and this mark is what remembers to enable it once the
    // recording succeeds.
    EXPECT_TRUE(AppModelTestAccess::isMarkedEnableAfterRecording(m, rule.id));
    EXPECT_EQ(presentedWindows, 1);
    EXPECT_EQ(*m.statusMessage, "正在设置睡眠快捷键：请直接按组合键。");
    EXPECT_EQ(m.sleepHotkeySummary(), "未设置");  // disabled until a combination is recorded

    // The second start finds the rule made by the first and records into it, so no duplicate
    // appears.
    m.startSleepHotkeyRecording();
    EXPECT_EQ(sleepRules().size(), 1u);
}

// Two rules share the action and the scope, so a change to both would show. The summary, the
// recording and the clearing all work on the first in list order.
TEST_F(StatusModelTest, OnlyAPluginScopeIsMovedAndOnlyTheFirstRuleCounts) {
    ShortcutItem first =
        makeRule("睡眠", "L", {"control", "option"}, ShortcutAction::showSleepPanel, "sleep-panel");
    first.scope = "插件";
    ShortcutItem second = makeRule("睡眠二", "K", {"command"}, ShortcutAction::showSleepPanel);
    second.scope = "插件";
    AppModel& m = modelWith({first, second});
    // Control and option together are written as Caps in the summary.
    EXPECT_EQ(m.sleepHotkeySummary(), "Caps + L");
    EXPECT_TRUE(m.sleepHotkeyConfigured());

    m.startSleepHotkeyRecording();
    EXPECT_EQ(sleepRules()[0].scope, "系统设置");
    EXPECT_EQ(sleepRules()[1].scope, "插件");
    // The move to the new scope is saved when recording starts, not when it ends.
    EXPECT_EQ(savedRules()[0].scope, "系统设置");
    EXPECT_EQ(*m.recordingItemID, first.id);

    m.clearSleepHotkey();  // while recording: stops it, and the rule stays disabled
    EXPECT_FALSE(*m.recordingItemID);
    // The mark has to go together with the recording, or the rule just cleared could still be
    // enabled later.
    EXPECT_FALSE(AppModelTestAccess::isMarkedEnableAfterRecording(m, first.id));
    EXPECT_FALSE(sleepRules()[0].enabled);
    // Clearing disables the rule but keeps its key, so the summary depends on the enabled flag and
    // not on whether a key is present.
    EXPECT_EQ(sleepRules()[0].key, "L");
    EXPECT_TRUE(sleepRules()[1].enabled);
    EXPECT_FALSE(savedRules()[0].enabled);
    EXPECT_EQ(*m.statusMessage, "已清除睡眠快捷键。");
    EXPECT_EQ(m.sleepHotkeySummary(), "未设置");

    ShortcutItem other = makeRule("别的", "O", {"command"}, ShortcutAction::showSleepPanel);
    other.scope = "工具";
    // Replaces the model, and sleepRules() reads this one from here on.
    AppModel& again = modelWith({other});
    again.startSleepHotkeyRecording();
    // A scope other than the plugin one is left as it was.
    EXPECT_EQ(sleepRules()[0].scope, "工具");
}

TEST_F(StatusModelTest, ClearingWithoutASleepRuleOnlySaysSo) {
    AppModel& m = modelWith({makeRule("网页", "R", {"option"}, ShortcutAction::openURL, "a.cn")});
    // Copied before the call so that the untouched list can be compared afterwards.
    const auto items = *m.items;
    m.clearSleepHotkey();
    EXPECT_EQ(*m.statusMessage, "睡眠快捷键尚未设置。");
    EXPECT_EQ(*m.items, items);
}

TEST_F(StatusModelTest, EveryNetworkSpeedSetterRepeatsEveryStep) {
    AppModel& m = makeModel();
    int notices = 0;
    const auto observer =
        localCentre->addObserver("cn.vorn.nuvek.hotkeys.networkSpeedPluginVisibilityChanged",
                                 [&](const Notification&) { ++notices; });
    // One row per setter and value: the method to call, the published field it must change, the
    // key it must store under, and the message it must leave.
    struct Case {
        void (AppModel::*set)(bool);
        Published<bool> AppModel::*field;
        const char* key;
        bool value;
        const char* status;
    };
    // Only the main switch has different messages for on and off. The options for memory, CPU and
    // GPU share one text.
    const Case cases[] = {
        {&AppModel::setNetworkSpeedPluginEnabled, &AppModel::networkSpeedPluginEnabled,
         "networkSpeedPluginEnabledV1", true, "网速显示插件已开启：菜单栏显示下载和上传速度。"},
        {&AppModel::setNetworkSpeedPluginEnabled, &AppModel::networkSpeedPluginEnabled,
         "networkSpeedPluginEnabledV1", false, "网速显示插件已关闭。"},
        {&AppModel::setNetworkSpeedShowMemory, &AppModel::networkSpeedShowMemory,
         "networkSpeedShowMemoryV1", false, "网速显示选项已更新。"},
        {&AppModel::setNetworkSpeedShowCPU, &AppModel::networkSpeedShowCPU, "networkSpeedShowCPUV1",
         true, "网速显示选项已更新。"},
        {&AppModel::setNetworkSpeedShowGPU, &AppModel::networkSpeedShowGPU, "networkSpeedShowGPUV1",
         true, "网速显示选项已更新。"},
    };
    for (const Case& c : cases) {
        for (int twice = 0; twice < 2; ++twice) {  // the same value again repeats it all
            const int before = notices;
            // Without removing the key, the second round would pass on the value stored by the
            // first. The old message is replaced below for the same reason.
            defaults->remove(c.key);
            m.statusMessage = std::string("之前");
            (m.*c.set)(c.value);
            EXPECT_EQ(*(m.*c.field), c.value) << c.key;
            // The fallback is the opposite of the expected value, so a setter that skipped the
            // store fails here.
            EXPECT_EQ(defaults->boolValue(c.key).valueOr(!c.value), c.value) << c.key;
            // Exactly one notice per call, including the call that changes no value.
            EXPECT_EQ(notices, before + 1) << c.key;
            EXPECT_EQ(*m.statusMessage, c.status) << c.key;
        }
    }
}

}  // namespace
}  // namespace nuvek::test
