/*
 * Takes an AppModel through start-up and its scroll actions over an in-memory defaults store, then
 * checks what it publishes, what it saves and how often. A test first arranges the settings JSON,
 * migration flags and user-choice flags, then calls startModel(), which clears the write counts
 * just before start(). Calling it again on the same store plays the next launch, while assigning a
 * new store plays a new installation. Quit requests are read from the recorded processes, and
 * diagnostics from the log file.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AppModel.h"
#include "platform/PlistCodec.h"
#include "platform/sim/InlineSerialQueue.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "scroll/LegacyScrollProfile.h"
#include "scroll/ScrollEngineSettings.h"
#include "shell/AppDiagnostics.h"
#include "support/DesktopModelFixture.h"

namespace nuvek::test {
namespace {

using Settings = ScrollEngineSettings;

// One boolean key for each migration step; a missing or false one leaves its step pending.
// setFlags() and flagsNotSet() both walk this list, so a key left out would be neither preset nor
// checked.
const char* const migrationFlags[] = {
    "scrollDirectionMigrationV1",   "scrollEngineStableModeV2",
    "scrollEngineStableModeV3",     "scrollEngineStableModeV4",
    "scrollEngineMosPresetV5",      "scrollEngineStableDirectionV6",
    "scrollEngineDirectCaptureV7",  "scrollVolumeHotCornerStableV8",
    "scrollMouseOnlyModeV9",        "scrollVolumeCornerTightV10",
    "scrollTrackpadBypassV11",      "scrollEngineDefaultOffV12",
    "mouseVolumePluginCenterV13",   "mouseScrollPluginCenterV14",
    "mouseScrollTrackpadBypassV15", "mouseScrollMosLikeSmoothingV16",
};

// The standard domain, counting the writes of each key.
class CountingDefaults final : public UserDefaults {
  public:
    std::optional<PlistValue> object(std::string_view key) const override {
        return values_.object(key);
    }
    // A write counts even if it stores the value already there, which lets the tests tell a
    // redundant save from no save.
    void set(std::string_view key, PlistValue value) override {
        count(key);
        values_.set(key, std::move(value));
    }
    // Keys are counted before the dictionary is moved away. The batch goes to values_.setValues(),
    // not through set() above, which would count the keys twice.
    void setValues(PlistValue::Dictionary values) override {
        for (const auto& entry : values) count(entry.first);
        values_.setValues(std::move(values));
    }
    void remove(std::string_view key) override { values_.remove(key); }
    std::optional<Error> lastWriteError() const override { return std::nullopt; }

    int writes(std::string_view key) const {
        std::lock_guard lock(mutex_);
        const auto found = writes_.find(std::string(key));
        return found == writes_.end() ? 0 : found->second;
    }
    void resetCounts() {
        std::lock_guard lock(mutex_);
        writes_.clear();
    }

  private:
    // Takes the lock itself, and std::mutex is not recursive, so callers must not hold mutex_.
    void count(std::string_view key) {
        std::lock_guard lock(mutex_);
        ++writes_[std::string(key)];
    }
    MemoryUserDefaults values_;
    mutable std::mutex mutex_;  // guards writes_
    std::map<std::string, int> writes_;
};

class ScrollModelTest : public DesktopModelFixture {
  protected:
    // store is declared last but already exists here, since member initialisers run before the
    // constructor body. Diagnostics are configured with this first store; assigning another one
    // later does not reconfigure them.
    ScrollModelTest() {
        // The events log off unless the stored switch says otherwise, so that its one-time
        // switching on can be seen.
        AppDiagnosticsConfig config;
        config.defaults = store;
        config.clock = time.clock;
        config.paths = paths;
        config.environment = [](const std::string&) { return std::optional<std::string>(); };
        // Log work runs inline, so a test can read events.log right after the call that caused the
        // entry.
        config.queue = std::make_shared<InlineSerialQueue>();
        AppDiagnostics::configure(std::move(config));
    }

    AppModel& startModel() {
        AppModelEnvironment env = desktopEnvironment(false);
        env.defaults = store;
        AppModel& m = makeDesktopModel(std::move(env));
        store->resetCounts();  // what start-up writes, not what the test arranged
        m.start();
        return m;
    }
    void storeSettings(const Settings& settings) {
        storeJson(*encodeScrollEngineSettings(settings));
    }
    // Stores the bytes without parsing them, so a test can plant text that the decoder will
    // reject.
    void storeJson(const std::string& json) {
        store->set("scrollEngineSettings", PlistValue(PlistValue::Data(json.begin(), json.end())));
    }
    // Reads the store, not the model, so it shows what a later launch would find. Without data the
    // result is nullopt, which never equals a settings record.
    std::optional<Settings> storedSettings() const {
        const auto data = store->dataValue("scrollEngineSettings");
        if (!data) return std::nullopt;
        return decodeScrollEngineSettings(std::string(data.value().begin(), data.value().end()));
    }
    void setFlags(bool value) {
        for (const char* flag : migrationFlags) store->set(flag, PlistValue(value));
    }
    std::vector<std::string> flagsNotSet() const {
        std::vector<std::string> missing;
        for (const char* flag : migrationFlags) {
            if (!store->boolValue(flag).valueOr(false)) missing.push_back(flag);
        }
        return missing;
    }
    // The count covers the whole test, so expectations add up from one action to the next. The
    // shell, the number of arguments and the second argument are matched; the first argument is
    // not examined.
    std::size_t quitRequests() const {
        std::size_t count = 0;
        for (const ProcessRequest& request : processes->requests()) {
            if (request.executable == "/bin/zsh" && request.arguments.size() == 2 &&
                request.arguments[1] == LegacyScrollProfile::quitCommand) {
                ++count;
            }
        }
        return count;
    }
    void runMos() {
        RunningApplication mos;
        mos.bundleIdentifier = std::string(LegacyScrollProfile::legacyBundleID);
        mos.localizedName = "Mos";
        workspace->addRunning(mos);
    }
    void writeMosProfile(const PlistValue::Dictionary& preferences) {
        writeTextFile(LegacyScrollProfile::legacyPlistURL(paths.home),
                      *encodePropertyList(PlistValue(preferences), PlistFormat::binary));
    }

    // Assign and fill a new store before startModel(), because the model is handed this pointer
    // when it is built.
    std::shared_ptr<CountingDefaults> store = std::make_shared<CountingDefaults>();
};

// Malformed text and JSON with a field of the wrong type count as no record, so a new one is made
// from the defaults plus the Mos profile, where the string "3.5" is accepted as a number. Its
// flags are set at once, otherwise the next launch would migrate the user's choices away.
TEST_F(ScrollModelTest, AFreshRecordIsCurrentStoredAtStartAndUntouchedByTheNextStart) {
    writeMosProfile({{"smooth", true}, {"speed", "3.5"}, {"step", 50}});
    for (const char* stored : {"", "not json", "{\"enabled\":\"yes\"}"}) {
        SCOPED_TRACE(stored);
        store = std::make_shared<CountingDefaults>();
        if (*stored) storeJson(stored);
        Settings expected = Settings::defaults();
        expected.speed = 3.5;
        expected.step = 50;

        AppModel& first = startModel();
        EXPECT_EQ(*first.scrollSettings, expected);
        EXPECT_EQ(storedSettings(), expected);
        EXPECT_TRUE(flagsNotSet().empty());

        // The first session's choice survives the second launch.
        first.applyMouseScrollPreset(MouseScrollPreset::stable);
        first.setMouseVolumePluginEnabled(true);
        const Settings chosen = *first.scrollSettings;
        store->resetCounts();
        AppModel& second = startModel();
        EXPECT_EQ(*second.scrollSettings, chosen);
        EXPECT_EQ(store->writes("scrollEngineSettings"), 1);  // the start-up save only
        for (const char* flag : migrationFlags) EXPECT_EQ(store->writes(flag), 0) << flag;
    }
}

// A readable record without flags is treated as an old one, unlike the unreadable data above, so
// the pending steps run and replace stored values such as the 9 and the 90.
TEST_F(ScrollModelTest, StoredDataWithoutFlagsRunsEveryMigrationOnce) {
    storeSettings(Settings::make(true, false, false, false, true, 9, 90, 0.5, true, 0.4, 0.3, 6));
    AppModel& m = startModel();
    Settings expected = Settings::defaults();  // scrolling and the hot corner off, Mos-like feel
    EXPECT_EQ(*m.scrollSettings, expected);
    EXPECT_EQ(storedSettings(), expected);
    EXPECT_TRUE(flagsNotSet().empty());
    EXPECT_EQ(store->writes("scrollEngineSettings"), 2);  // written back, then the start-up save
}

// In the last row the corner ends on although the stored defaults have it off: a pending step
// turns it on, and with both user flags set no later step turns it off. Blocked steps still get
// their flags, so they are not tried again at the next launch.
TEST_F(ScrollModelTest, UserFlagsBlockTheirStepsWhoseFlagsAreStillSet) {
    struct Case {
        bool userSetEnabled;
        bool userSetVolume;
        bool enabled;
        bool hotCorner;
    };
    const Case cases[] = {
        {false, false, false, false},
        {true, false, true, false},
        {false, true, false, false},  // the default-off step still switches the corner off
        {true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.userSetEnabled << c.userSetVolume);
        // Each row needs a new store, or the flags set by the previous start would leave no step
        // to run.
        store = std::make_shared<CountingDefaults>();
        Settings stored = Settings::defaults();
        stored.enabled = true;
        storeSettings(stored);
        store->set("scrollEngineUserSetEnabledV1", PlistValue(c.userSetEnabled));
        store->set("mouseVolumePluginUserSetV1", PlistValue(c.userSetVolume));
        AppModel& m = startModel();
        EXPECT_EQ(m.scrollSettings->enabled, c.enabled);
        EXPECT_EQ(m.scrollSettings->volumeHotCornerEnabled, c.hotCorner);
        EXPECT_TRUE(flagsNotSet().empty());
    }

    // Only the two steps that would switch scrolling off are pending, and the user has chosen.
    store = std::make_shared<CountingDefaults>();
    Settings stored = Settings::defaults();
    stored.enabled = true;
    storeSettings(stored);
    setFlags(true);
    store->set("scrollEngineDefaultOffV12", PlistValue(false));
    store->set("mouseScrollPluginCenterV14", PlistValue(false));
    store->set("scrollEngineUserSetEnabledV1", PlistValue(true));
    AppModel& m = startModel();
    EXPECT_EQ(*m.scrollSettings, stored);
    EXPECT_TRUE(flagsNotSet().empty());
    EXPECT_EQ(store->writes("scrollEngineSettings"), 1);  // nothing changed: the start-up save
}

// With the flags all set no migration is pending, so the correction comes from rules applied at
// every start. The two writes are the corrected record and the start-up save.
TEST_F(ScrollModelTest, EnforcementWritesBackOnlyWhenItChangesTheRecord) {
    setFlags(true);
    Settings loose = Settings::defaults();
    loose.affectTrackpad = true;
    loose.reverseHorizontal = false;
    storeSettings(loose);
    AppModel& m = startModel();
    EXPECT_EQ(*m.scrollSettings, Settings::defaults());
    EXPECT_EQ(store->writes("scrollEngineSettings"), 2);

    // The first start saved the corrected record, so this one finds nothing to change.
    store->resetCounts();
    startModel();
    EXPECT_EQ(store->writes("scrollEngineSettings"), 1);
}

// Fast is decided first: a step of at least 40 or a speed of at least 3.2 is enough, even without
// smoothing. Below both bounds, as with 39.9 and 3.19, the smooth flag chooses between natural and
// stable.
TEST_F(ScrollModelTest, PresetsAreClassifiedAtTheirBounds) {
    struct Case {
        double step, speed;
        bool smooth;
        MouseScrollPreset expected;
    };
    const Case cases[] = {
        {40, 1, false, MouseScrollPreset::fast},
        {39.9, 3.2, true, MouseScrollPreset::fast},
        {39.9, 3.19, true, MouseScrollPreset::natural},
        {33.6, 2.7, true, MouseScrollPreset::natural},
        {33.6, 2.7, false, MouseScrollPreset::stable},
    };
    AppModel& m = startModel();
    for (const Case& c : cases) {
        m.scrollSettings.mutate([&](Settings& s) {
            s.step = c.step;
            s.speed = c.speed;
            s.smooth = c.smooth;
        });
        EXPECT_EQ(m.mouseScrollPreset(), c.expected) << c.step << " " << c.speed;
    }
    EXPECT_EQ(rawValue(MouseScrollPreset::natural), "natural");
    EXPECT_EQ(mouseScrollPresetFromRaw("fast"), MouseScrollPreset::fast);
    EXPECT_EQ(mouseScrollPresetFromRaw("Fast"), std::nullopt);
}

// The request depends on scrolling being on at the time: the stable preset sends none while it is
// off, then the switch and the fast preset add one each.
TEST_F(ScrollModelTest, PresetActionsWriteTheFeelAndAskMosToQuitOnlyWhenScrollingIsOn) {
    runMos();
    runMos();  // two copies: one request
    AppModel& m = startModel();
    EXPECT_EQ(quitRequests(), 0u);  // scrolling is off at start

    // Changed directly in the model so that the preset has something to put back; the expected
    // record has affectTrackpad at its default.
    m.scrollSettings.mutate([](Settings& s) { s.affectTrackpad = true; });
    m.applyMouseScrollPreset(MouseScrollPreset::stable);
    Settings expected = Settings::defaults();
    expected.smooth = false;
    EXPECT_EQ(*m.scrollSettings, expected);
    EXPECT_EQ(storedSettings(), expected);
    EXPECT_EQ(quitRequests(), 0u);
    EXPECT_EQ(*m.statusMessage, "鼠标滚动已切换为「稳定」预设。");

    m.setScrollEngineEnabled(true);
    EXPECT_EQ(quitRequests(), 1u);
    m.applyMouseScrollPreset(MouseScrollPreset::fast);
    EXPECT_EQ(quitRequests(), 2u);
    // Both values lie past the bounds of 3.2 and 40, so mouseScrollPreset() classifies the result
    // as fast.
    EXPECT_EQ(m.scrollSettings->speed, 3.4);
    EXPECT_EQ(m.scrollSettings->step, 42);
    EXPECT_EQ(m.scrollSettings->duration, 3.0);
    EXPECT_TRUE(m.scrollSettings->smooth && m.scrollSettings->enabled);
    EXPECT_EQ(*m.statusMessage, "鼠标滚动已切换为「快速」预设。");

    // Scrolling on at start-up asks once more.
    startModel();
    EXPECT_EQ(quitRequests(), 3u);
}

// Besides the settings, the switches store a user-choice flag. Those flags keep later migration
// steps from undoing the choice, as the blocked steps above show.
TEST_F(ScrollModelTest, SwitchesStoreTheirChoiceAndSayWhatHappened) {
    AppModel& m = startModel();
    m.scrollSettings.mutate([](Settings& s) { s.reverseVertical = false; });
    m.setScrollEngineEnabled(true);
    EXPECT_TRUE(m.scrollSettings->enabled);
    EXPECT_TRUE(m.scrollSettings->reverseVertical);
    EXPECT_EQ(store->boolValue("scrollEngineUserSetEnabledV1").valueOr(false), true);
    EXPECT_EQ(storedSettings(), *m.scrollSettings);
    EXPECT_EQ(*m.statusMessage, "鼠标滚动插件已启用：只接管鼠标滚轮，触控板保持系统原样。");
    // The engine runs (its tap is on the simulated desktop): the published state says so.
    EXPECT_TRUE(*m.scrollEngineRunning);
    EXPECT_EQ(m.scrollEngineText(), "滚动运行中");
    m.setScrollEngineEnabled(false);
    EXPECT_EQ(*m.statusMessage, "鼠标滚动插件已关闭。");
    EXPECT_EQ(m.scrollEngineText(), "未运行");

    m.setMouseVolumePluginEnabled(true);
    EXPECT_TRUE(m.mouseVolumePluginEnabled());
    EXPECT_TRUE(store->boolValue("mouseVolumePluginUserSetV1").valueOr(false));
    EXPECT_EQ(storedSettings(), *m.scrollSettings);
    EXPECT_EQ(*m.statusMessage, "鼠标音量插件已启用：鼠标移到屏幕右上角热区，滚轮可调音量。");
    EXPECT_EQ(m.scrollEngineText(), "状态栏音量已启用");
    m.setMouseVolumePluginEnabled(false);
    EXPECT_EQ(*m.statusMessage, "鼠标音量插件已关闭。");

    // The switches above already stored this flag, so it is removed to prove that
    // updateMouseVolumePluginSettings() stores it too. The status text set next is a sentinel that
    // this action must leave alone.
    store->remove("mouseVolumePluginUserSetV1");
    m.statusMessage = "之前";
    m.updateMouseVolumePluginSettings([](Settings& s) { s.volumeStep = 4.25; });
    EXPECT_EQ(m.scrollSettings->volumeStep, 4.25);
    EXPECT_EQ(storedSettings()->volumeStep, 4.25);
    EXPECT_TRUE(store->boolValue("mouseVolumePluginUserSetV1").valueOr(false));
    EXPECT_EQ(*m.statusMessage, "之前");
}

TEST_F(ScrollModelTest, TheHotCornerSwitchesTheEventsLogOnOnceAndSaysSo) {
    AppModel& m = startModel();
    EXPECT_FALSE(AppDiagnostics::isEnabled());
    m.scrollSettings.mutate([](Settings& s) { s.volumeHotCornerEnabled = true; });
    m.reloadScrollEngine();
    EXPECT_EQ(*m.statusMessage, "鼠标音量诊断日志已自动开启。");
    EXPECT_TRUE(AppDiagnostics::isEnabled());
    EXPECT_TRUE(*m.diagnosticsEnabled);
    EXPECT_TRUE(store->boolValue("mouseVolumeDiagnosticAutoEnableV1").valueOr(false));
    const std::string log = readTextFile(paths.logs / "nuvek-hotkeys" / "events.log");
    EXPECT_NE(log.find("mouse_volume_diagnostics_auto_enabled reason=p0_mouse_volume"),
              std::string::npos);

    // Switched off by the user, it stays off.
    AppDiagnostics::setEnabled(false);
    m.diagnosticsEnabled = false;
    m.statusMessage = "";
    m.reloadScrollEngine();
    m.setMouseVolumePluginEnabled(false);
    m.setMouseVolumePluginEnabled(true);
    EXPECT_FALSE(AppDiagnostics::isEnabled());
    EXPECT_FALSE(*m.diagnosticsEnabled);
}

// The one-time key is stored even though nothing had to be switched on, so the single automatic
// attempt is used up. The log line gives the reason for the skip.
TEST_F(ScrollModelTest, AnEventsLogAlreadyOnIsLeftAloneAndTheSkipIsLogged) {
    AppDiagnostics::setEnabled(true);
    AppModel& m = startModel();
    m.setMouseVolumePluginEnabled(true);
    EXPECT_TRUE(store->boolValue("mouseVolumeDiagnosticAutoEnableV1").valueOr(false));
    const std::string log = readTextFile(paths.logs / "nuvek-hotkeys" / "events.log");
    EXPECT_NE(log.find("mouse_volume_diagnostics_auto_enable_skipped reason=already_enabled"),
              std::string::npos);
}

}  // namespace
}  // namespace nuvek::test
