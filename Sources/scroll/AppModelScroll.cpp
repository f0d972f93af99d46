/*
 * Loads the stored scroll settings, brings older records up to date and hands the result to the
 * engine. prepareScrollEngine has to come first, because reloadScrollEngine does nothing until the
 * engine exists. A change from a plug-in card then edits the published settings, saves them and
 * reloads the engine; where the operation reports, its status text comes last and replaces what
 * the reload wrote. The user-choice flags stored by some of these operations are read on the next
 * load, where they hold back certain migrations.
 */
#include <array>
#include <string_view>

#include "AppModelInternals.h"
#include "shell/AppDiagnostics.h"

// The model's side of scrolling and of the volume hot corner: the stored settings and their
// one-time migrations, the engine they drive, and the operations of the two plug-in cards.

namespace nuvek {

namespace {

constexpr std::string_view settingsKey = "scrollEngineSettings";
// Set by setScrollEngineEnabled; once true, the V12 and V14 steps change nothing.
constexpr std::string_view userSetEnabledKey = "scrollEngineUserSetEnabledV1";
// Set by the two mouse volume operations at the end; once true, the V13 step changes nothing.
constexpr std::string_view mouseVolumeUserSetKey = "mouseVolumePluginUserSetV1";
constexpr std::string_view diagnosticAutoEnableKey = "mouseVolumeDiagnosticAutoEnableV1";

using Settings = ScrollEngineSettings;

// Resets only the motion values; the on/off switches, the directions and the hot corner stay as
// stored.
void stableMode(Settings& s) {
    const Settings d = Settings::defaults();
    s.smooth = false;
    s.speed = d.speed;
    s.step = d.step;
    s.duration = d.duration;
}

void stableModeWithoutTrackpad(Settings& s) {
    stableMode(s);
    s.affectTrackpad = false;
}

// Turns back on the two directions that V1 switches off. No step after V7 touches them, so a
// record that runs the whole table leaves it with both reversed.
void stableDirection(Settings& s) {
    s.reverseVertical = true;
    s.reverseHorizontal = true;
    s.smooth = false;
    s.affectTrackpad = false;
}

// The volume step is left to the caller: V8 resets it as well, V10 keeps it.
void hotCornerOnWithDefaultRatios(Settings& s) {
    const Settings d = Settings::defaults();
    s.volumeHotCornerEnabled = true;
    s.volumeHotCornerWidthRatio = d.volumeHotCornerWidthRatio;
    s.volumeHotCornerHeightRatio = d.volumeHotCornerHeightRatio;
}

void noTrackpad(Settings& s) {
    s.affectTrackpad = false;
}

// One step that brings a stored record up to date. The flag is the name of a stored boolean, so
// renaming it would run the step again on records that already had it. The change is a plain
// function pointer, so the lambdas in the table cannot capture anything.
struct Migration {
    std::string_view flag;
    // The user's own choice that keeps this step from changing anything; empty: none does.
    std::string_view userFlag;
    void (*change)(Settings&);
};

// Each runs at most once per user account, in this order, and only ever sets its flag.
const std::array<Migration, 16> migrations{{
    {"scrollDirectionMigrationV1",
     {},
     [](Settings& s) { s.reverseVertical = s.reverseHorizontal = false; }},
    {"scrollEngineStableModeV2", {}, stableMode},
    {"scrollEngineStableModeV3", {}, stableModeWithoutTrackpad},
    {"scrollEngineStableModeV4", {}, stableModeWithoutTrackpad},
    {"scrollEngineMosPresetV5",
     {},
     [](Settings& s) {
         // The preset replaces the whole record, so the on/off switch has to be carried across by
         // hand.
         const bool enabled = s.enabled;
         s = Settings::mosPreset();
         s.enabled = enabled;
     }},
    {"scrollEngineStableDirectionV6", {}, stableDirection},
    {"scrollEngineDirectCaptureV7", {}, stableDirection},
    {"scrollVolumeHotCornerStableV8",
     {},
     [](Settings& s) {
         hotCornerOnWithDefaultRatios(s);
         s.volumeStep = Settings::defaults().volumeStep;
     }},
    {"scrollMouseOnlyModeV9",
     {},
     [](Settings& s) {
         s.smooth = false;
         s.affectTrackpad = false;
     }},
    {"scrollVolumeCornerTightV10", {}, hotCornerOnWithDefaultRatios},
    {"scrollTrackpadBypassV11", {}, noTrackpad},
    {"scrollEngineDefaultOffV12", userSetEnabledKey,
     [](Settings& s) {
         s.enabled = false;
         s.volumeHotCornerEnabled = false;
         s.affectTrackpad = false;
     }},
    {"mouseVolumePluginCenterV13", mouseVolumeUserSetKey,
     [](Settings& s) { s.volumeHotCornerEnabled = false; }},
    {"mouseScrollPluginCenterV14", userSetEnabledKey,
     [](Settings& s) {
         s.enabled = false;
         s.affectTrackpad = false;
     }},
    {"mouseScrollTrackpadBypassV15", {}, noTrackpad},
    {"mouseScrollMosLikeSmoothingV16",
     {},
     [](Settings& s) {
         // Unlike V5, this takes only the motion values from the preset and keeps the rest. It
         // must stay after V9, which turns smoothing off.
         const Settings mos = Settings::mosPreset();
         s.smooth = true;
         s.speed = mos.speed;
         s.step = mos.step;
         s.duration = mos.duration;
         s.affectTrackpad = false;
     }},
}};

// The JSON goes in as data, not as a string, because loadScrollSettings reads the key with
// dataValue.
std::optional<PlistValue> encodedSettings(const Settings& settings) {
    auto json = encodeScrollEngineSettings(settings);
    if (!json) return std::nullopt;
    return PlistValue(PlistValue::Data(json->begin(), json->end()));
}

}  // namespace

void AppModel::prepareScrollEngine() {
    // A repeated call reads the settings again but keeps the engine already made. The settings are
    // not passed to the engine here; reloadScrollEngine does that.
    scrollSettings = loadScrollSettings();
    // Settings made from the outside application's profile on a first run are kept at once.
    saveScrollSettings();
    if (!scrollEngine) {
        // Notices may come from any thread; they always reach the status line later, on the
        // main queue, and only while the model lives.
        ScrollEngine::Services services;
        services.clock = env_.clock;
        services.mainQueue = env_.mainQueue;
        services.accessibility = env_.accessibility;
        services.inputMonitoring = env_.inputMonitoring;
        services.eventTaps = env_.eventTapFactory;
        services.threads = env_.threads;
        services.poster = env_.scrollEventPoster;
        services.screens = env_.screens;
        services.audio = env_.audioVolume;
        services.loader = env_.dynamicLoader;
        services.hudPanels = env_.volumeHUDPanels;
        services.localCenter = env_.notificationCenter;
        services.workspace = env_.workspace;
        scrollEngine = std::make_unique<ScrollEngine>(
            std::move(services), [weakModel = std::weak_ptr<AppModel*>(selfReference_),
                                  queue = env_.mainQueue](const std::string& notice) {
                queue->async([weakModel, notice] {
                    // The lock is taken when the queued block runs, not when the notice arrives,
                    // because the model may go away between the two.
                    if (auto model = weakModel.lock()) (*model)->statusMessage = notice;
                });
            });
    }
    // Only scrolling itself asks the outside application to quit; the hot corner alone leaves it
    // running.
    if (scrollSettings->enabled) quitLegacyScrollAppIfRunning();
}

ScrollEngineSettings AppModel::loadScrollSettings() {
    UserDefaults& defaults = *env_.defaults;
    const auto stored = defaults.dataValue(settingsKey);
    std::optional<Settings> decoded;
    if (stored) {
        const auto& bytes = *stored;
        decoded = decodeScrollEngineSettings(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A record that does not decode is treated like a missing one. Only the flags are written
    // here; the new settings are stored by the save in prepareScrollEngine.
    if (!decoded) {
        // A fresh record is already current: every migration is marked done, so that the next
        // launch does not run them over the choices of this first session.
        PlistValue::Dictionary flags;
        for (const Migration& migration : migrations) {
            flags.emplace(std::string(migration.flag), PlistValue(true));
        }
        defaults.setValues(std::move(flags));
        return Settings::fromLegacyProfile(LegacyScrollProfile::load(env_.paths.home));
    }

    Settings settings = *decoded;
    // Flags and the record go out in one write.
    PlistValue::Dictionary writes;
    bool changed = false;
    for (const Migration& migration : migrations) {
        // A flag that was never stored counts as not done.
        if (defaults.boolValue(migration.flag).valueOr(false)) continue;
        writes.emplace(std::string(migration.flag), PlistValue(true));
        // The flag is already among the writes, so a step held back by the user's choice is marked
        // done and is not tried again later.
        if (!migration.userFlag.empty() && defaults.boolValue(migration.userFlag).valueOr(false)) {
            continue;
        }
        // The steps work on one value in turn, so the later one wins: smoothing goes off in V9 and
        // on again in V16.
        migration.change(settings);
        changed = true;
    }
    // The enforcement runs on every load, even when no step was due, so its effect is found by
    // comparison; `changed` covers the migrations only.
    const Settings beforeEnforcement = settings;
    settings.enforceMouseWheelOnlyWindowsHabit();
    if (changed || settings != beforeEnforcement) {
        if (auto data = encodedSettings(settings)) writes.emplace(settingsKey, std::move(*data));
    }
    if (!writes.empty()) defaults.setValues(std::move(writes));
    return settings;
}

void AppModel::saveScrollSettings() {
    // A record that cannot be encoded is not stored; what is published stays as it is.
    if (auto data = encodedSettings(*scrollSettings)) env_.defaults->set(settingsKey, *data);
}

void AppModel::quitLegacyScrollAppIfRunning() {
    for (const RunningApplication& application : env_.workspace->runningApplications()) {
        if (application.bundleIdentifier == LegacyScrollProfile::legacyBundleID) {
            // One request however many copies run: the application quits as a whole.
            runShell(LegacyScrollProfile::quitCommand);
            return;
        }
    }
}

void AppModel::reloadScrollEngine() {
    if (!scrollEngine) return;
    UserDefaults& defaults = *env_.defaults;
    if (scrollSettings->volumeHotCornerEnabled &&
        !defaults.boolValue(diagnosticAutoEnableKey).valueOr(false)) {
        // Once only, and announced: the hot corner's first reports are what a user sends in.
        defaults.set(diagnosticAutoEnableKey, PlistValue(true));
        // The mark is set before this test, so someone who already had logging on and later turns
        // it off does not get it turned on again.
        if (AppDiagnostics::isEnabled()) {
            AppDiagnostics::log("mouse_volume_diagnostics_auto_enable_skipped",
                                {{"reason", "already_enabled"}});
        } else {
            diagnosticsEnabled = true;
            AppDiagnostics::setEnabled(true);
            AppDiagnostics::log("mouse_volume_diagnostics_auto_enabled",
                                {{"reason", "p0_mouse_volume"}});
            statusMessage = "鼠标音量诊断日志已自动开启。";
        }
    }
    // Settings that need no event tap stop the engine instead of updating it.
    if (scrollSettings->needsEventTap()) {
        const bool updated = scrollEngine->update(*scrollSettings);
        // Both are asked: an update that fails counts as not running, and one that succeeds counts
        // only if the engine then reports that it runs.
        scrollEngineRunning = updated && scrollEngine->isRunning();
        // With only the hot corner on, the engine runs but scrolling is not announced.
        if (*scrollEngineRunning && scrollSettings->enabled) statusMessage = "内置滚动引擎已启用。";
    } else {
        scrollEngine->stop();
        scrollEngineRunning = false;
    }
}

bool AppModel::mouseVolumePluginEnabled() const {
    return scrollSettings->volumeHotCornerEnabled;
}

std::string AppModel::scrollEngineText() const {
    if (scrollSettings->enabled) return *scrollEngineRunning ? "滚动运行中" : "滚动未运行";
    // With scrolling off, the text goes by the hot corner setting and not by the engine's state.
    return scrollSettings->volumeHotCornerEnabled ? "状态栏音量已启用" : "未运行";
}

MouseScrollPreset AppModel::mouseScrollPreset() const {
    return classifyMouseScrollPreset(*scrollSettings);
}

void AppModel::applyMouseScrollPreset(MouseScrollPreset preset) {
    // Works on a copy and publishes it once. The preset is applied after the enforcement, so its
    // values have the last word.
    Settings settings = *scrollSettings;
    settings.enforceMouseWheelOnlyWindowsHabit();
    applyPreset(preset, settings);
    scrollSettings = settings;
    saveScrollSettings();
    if (settings.enabled) quitLegacyScrollAppIfRunning();
    reloadScrollEngine();
    statusMessage = "鼠标滚动已切换为「" + std::string(title(preset)) + "」预设。";
}

void AppModel::setScrollEngineEnabled(bool enabled) {
    // The enforcement belongs to the same mutation, so the save and the reload below both see the
    // enforced settings.
    scrollSettings.mutate([enabled](Settings& s) {
        s.enabled = enabled;
        s.enforceMouseWheelOnlyWindowsHabit();
    });
    // Switching off is recorded as well: either choice keeps V12 and V14 from changing the
    // settings.
    env_.defaults->set(userSetEnabledKey, PlistValue(true));
    saveScrollSettings();
    if (enabled) quitLegacyScrollAppIfRunning();
    reloadScrollEngine();
    statusMessage = enabled ? "鼠标滚动插件已启用：只接管鼠标滚轮，触控板保持系统原样。"
                            : "鼠标滚动插件已关闭。";
}

void AppModel::setMouseVolumePluginEnabled(bool enabled) {
    // The scrolling switch is left alone, so the two plug-ins can be on or off independently.
    scrollSettings.mutate([enabled](Settings& s) { s.volumeHotCornerEnabled = enabled; });
    env_.defaults->set(mouseVolumeUserSetKey, PlistValue(true));
    saveScrollSettings();
    reloadScrollEngine();
    statusMessage = enabled ? "鼠标音量插件已启用：鼠标移到屏幕右上角热区，滚轮可调音量。"
                            : "鼠标音量插件已关闭。";
}

void AppModel::updateMouseVolumePluginSettings(
    const std::function<void(ScrollEngineSettings&)>& change) {
    // Any change made here counts as the user's choice about the hot corner, even if it only moves
    // a ratio, and so holds back V13. No status text is set by this method itself.
    scrollSettings.mutate(change);
    env_.defaults->set(mouseVolumeUserSetKey, PlistValue(true));
    saveScrollSettings();
    reloadScrollEngine();
}

}  // namespace nuvek
