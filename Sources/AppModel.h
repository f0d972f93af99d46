#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AppModelEnvironment.h"
#include "OpenPanelRequest.h"
#include "Published.h"
#include "TwoWayBinding.h"
#include "WillChangeSignal.h"
#include "hotkeys/activation/AppActivationToken.h"
#include "hotkeys/activation/OpenAppTriggerMode.h"
#include "hotkeys/executors/PluginShellCommand.h"
#include "launcher/LauncherApp.h"
#include "launcher/LauncherAppIndex.h"
#include "launcher/LauncherAppShortcut.h"
#include "launcher/LauncherServices.h"
#include "launcher/LauncherUninstallResidual.h"
#include "launcher/LauncherUtilityItem.h"
#include "phrases/PhraseItem.h"
#include "platform/ApplicationFolders.h"
#include "platform/Expected.h"
#include "platform/InputEvent.h"
#include "platform/PlistValue.h"
#include "platform/Screens.h"
#include "platform/WindowRect.h"
#include "platform/WorkItem.h"
#include "platform/Workspace.h"
#include "plugins/OptimizationBatchItem.h"
#include "rules/AppChoice.h"
#include "rules/ShortcutItem.h"
#include "scroll/LegacyScrollProfile.h"
#include "scroll/MouseScrollPreset.h"
#include "scroll/ScrollEngineSettings.h"
#include "shell/AppUpdateManifest.h"
#include "shell/ModuleNames.h"
#include "shell/ReleaseNoteEntry.h"
#include "shell/StagedAppUpdate.h"
#include "status/KeepAwakeDurationOption.h"
#include "status/SystemMonitorSnapshot.h"
#include "switcher/ClassicTabSwitcherHUDState.h"

namespace nuvek {

// Owned by the model and defined apart: only the model's own definitions (through
// AppModelInternals.h) need them whole.
class ClassicTabSwitcher;
class EventTap;
class HotkeyManager;
class TextCollation;
class TextFolding;
struct LauncherCatalogue;
class PhraseExpander;
class ProcessActivity;
class RunLoop;
class ScrollEngine;
class SystemMonitor;
class WindowAccess;
struct HotkeyTriggerContext;
enum class Durability;
struct KemoConfigImportError;
struct KemoConfigImportResult;

// The one application model: the whole observable state of the user interface, the engines it
// owns and the operations every view, menu and engine calls. Main thread only. Each subsystem's
// operations are defined in that subsystem's folder.
class AppModel final {
    // The first member: every other one is made from the completed environment, so a missing
    // required service stops the construction before anything reaches for it.
    const AppModelEnvironment env_;

  public:
    explicit AppModel(AppModelEnvironment environment);
    ~AppModel();
    AppModel(const AppModel&) = delete;
    AppModel& operator=(const AppModel&) = delete;

    // The will-change signal of the whole object; emitted before any published field changes.
    WillChangeSignal objectWillChange;

    // ---------------------------------------------------------------- published fields
    Published<std::vector<ShortcutItem>> items{objectWillChange};
    Published<std::optional<std::string>> selectedID{objectWillChange};
    Published<std::string> statusMessage{objectWillChange, "正在启动..."};
    Published<bool> isPaused{objectWillChange, false};
    Published<std::optional<std::string>> recordingItemID{objectWillChange};
    Published<std::optional<std::string>> shortcutActionCaptureItemID{objectWillChange};
    Published<std::string> shortcutActionCaptureDraft{objectWillChange};
    Published<std::vector<std::string>> hotkeyFailures{objectWillChange};
    Published<bool> advancedListeningAuthorized;
    Published<LegacyScrollProfile> legacyScrollProfile;
    Published<ScrollEngineSettings> scrollSettings{objectWillChange,
                                                   ScrollEngineSettings::defaults()};
    Published<bool> scrollEngineRunning{objectWillChange, false};
    Published<bool> isSettingsPresented{objectWillChange, false};
    Published<bool> launchAtLoginEnabled{objectWillChange, false};
    Published<std::vector<PhraseItem>> phrases{objectWillChange};
    Published<std::optional<std::string>> selectedPhraseID{objectWillChange};
    Published<std::vector<LauncherApp>> launcherApps{objectWillChange};
    Published<std::string> launcherQuery{objectWillChange};
    Published<bool> isLauncherScanning{objectWillChange, false};
    Published<std::string> selectedModuleName{objectWillChange,
                                              std::string(ModuleNames::shortcuts)};
    Published<std::string> selectedAboutSection{objectWillChange, "设置"};
    Published<std::set<std::string>> selectedOptimizationIDs{objectWillChange};
    Published<bool> isRunningOptimization{objectWillChange, false};
    Published<std::optional<std::filesystem::path>> lastOptimizationScriptURL{objectWillChange};
    Published<bool> diagnosticsEnabled;
    Published<bool> keepAwakeEnabled{objectWillChange, false};
    Published<bool> keepAwakePreventDisplaySleep{objectWillChange, false};
    Published<std::string> keepAwakeStatusText{objectWillChange, "未开启"};
    Published<int> keepAwakeCustomHours{objectWillChange, 3};
    Published<bool> sleepStatusItemVisible{objectWillChange, false};
    Published<SystemMonitorSnapshot> systemMonitorSnapshot{objectWillChange,
                                                           SystemMonitorSnapshot::empty()};
    Published<bool> networkSpeedPluginEnabled{objectWillChange, false};
    Published<bool> networkSpeedShowMemory{objectWillChange, true};
    Published<bool> networkSpeedShowCPU{objectWillChange, false};
    Published<bool> networkSpeedShowGPU{objectWillChange, false};
    Published<std::optional<AppUpdateManifest>> latestUpdate{objectWillChange};
    Published<std::string> updateServerVersionText{objectWillChange, "未检查"};
    Published<std::string> updateStatusText{objectWillChange, "未检查"};
    Published<bool> isUpdateBusy{objectWillChange, false};
    Published<std::optional<ReleaseNoteEntry>> pendingReleaseNote{objectWillChange};
    Published<bool> isReleaseNotePresented{objectWillChange, false};
    Published<int> sleepPanelRequestID{objectWillChange, 0};
    Published<bool> isImportingKemoConfig{objectWillChange, false};
    Published<std::optional<std::filesystem::path>> lastKemoConfigImportBackupURL{objectWillChange};
    Published<bool> classicTabSwitcherEnabled{objectWillChange, false};
    Published<bool> classicTabSwitcherRunning{objectWillChange, false};
    Published<std::string> classicTabSwitcherStatusText{objectWillChange, "未监听"};
    Published<ClassicTabSwitcherHUDState> classicTabSwitcherHUDState{
        objectWillChange, ClassicTabSwitcherHUDState::hidden()};

    // ---------------------------------------------------------------- plain fields, shared
    const std::filesystem::path fileURL;                   // shortcuts.json
    const std::filesystem::path phraseURL;                 // phrases.json
    const std::filesystem::path optimizationDirectoryURL;  // optimizations/
    const std::filesystem::path launcherIndexURL;          // launcher-index.json
    std::function<void()> showWindowHandler;
    std::function<void()> presentWindowHandler;
    std::function<void()> showLauncherHandler;
    std::function<void(const ClassicTabSwitcherHUDState&)> classicTabSwitcherHUDHandler;
    // Installed by the shell: ends the application through its normal termination sequence.
    // The update installer waits for this process to end before it replaces the bundle.
    std::function<void()> terminateHandler;

    // ---------------------------------------------------------------- constants
    static constexpr std::string_view launchAgentID = "cn.vorn.nuvek.hotkeys";
    static constexpr std::string_view maximizeRestoreDefaultsKey = "windowMaximizeRestoreFramesV2";
    static constexpr std::string_view deletedShortcutNamesDefaultsKey = "deletedShortcutNamesV1";
    static constexpr double appRecentlyHiddenInterval = 1.2;
    static constexpr std::array<double, 2> appActivationRetryDelays{0.03, 0.08};
    static constexpr double appActivationSystemRetryDelay = 0.1;
    static constexpr double appActivationAppleScriptRetryDelay = 0.18;
    static constexpr double appActivationRepairDelay = 0.32;
    static constexpr double appActivationSettleRetryDelay = 0.55;
    static constexpr double appForegroundPendingInterval = 3.0;
    static constexpr std::array<double, 9> appForegroundVerifierDelays{0.04, 0.12, 0.22, 0.36, 0.55,
                                                                       0.85, 1.25, 1.75, 2.4};
    static constexpr std::array<double, 5> appColdLaunchForegroundRetryDelays{0.2, 0.55, 1.0, 1.6,
                                                                              2.4};
    static constexpr double automaticUpdateCheckInterval = 21600;
    // Lower-case application names (no ".app") to bundle identifiers, in table order.
    static const std::array<std::pair<std::string_view, std::string_view>, 31> knownAppBundleIDs;
    // Exact match of the whole key; the caller prepares the key.
    static std::optional<std::string_view> knownAppBundleID(std::string_view key);

    // The keep-awake duration buttons, built on first use.
    static const std::vector<KeepAwakeDurationOption>& keepAwakeDurationOptions();

    // ---------------------------------------------------------------- application lookup
    struct BrowserShortcutTarget {
        std::string name;
        std::string target;
        bool operator==(const BrowserShortcutTarget&) const = default;
    };
    std::optional<std::filesystem::path> installedApplicationURL(std::string_view name) const;
    std::string applicationDisplayName(const std::filesystem::path& url) const;
    static int appSelectionScore(const RunningApplication& application);
    std::optional<RunningApplication> preferredRunningApplication(std::string_view bundleID) const;
    std::optional<RunningApplication> preferredRunningApplicationNamed(std::string_view name) const;
    std::vector<std::filesystem::path> installedBrowserApplicationURLs() const;
    std::optional<BrowserShortcutTarget> preferredBrowserShortcutTarget() const;

    // ---------------------------------------------------------------- open-app targets
    std::optional<std::string> normalizedOpenAppTarget(std::string_view target) const;
    bool openAppTargetExists(std::string_view target) const;
    std::vector<std::string> disableMissingOpenAppShortcuts(
        const std::optional<std::string>& excluding = std::nullopt,
        const std::optional<std::string>& matchingSignature = std::nullopt);
    static std::string shortcutAppName(const ShortcutItem& item);

    // ---------------------------------------------------------------- rule store
    void load();
    // True when the rules reached the disk. A failure is on the status line already, and the
    // caller's StatusCommand puts it back there at the command's end: reading it is optional.
    bool saveOnly();
    void saveAndScheduleHotkeyReload(double delay = 0.45);
    void reloadHotkeys();
    void togglePaused();
    [[nodiscard]] bool repairCoreDefaultsAndMergeCommonRules();

    // ---------------------------------------------------------------- launch at login
    std::filesystem::path launchAgentURL() const;
    bool launchAgentPlistMatchesCurrentApp() const;
    Status setLaunchAtLogin(bool enabled);
    void setLaunchAtLoginEnabled(bool enabled);
    void refreshLaunchAtLoginStatus();
    void repairLaunchAgentIfNeeded();

    // ---------------------------------------------------------------- permission, small commands
    void refreshAccessibilityStatus();
    void requestAccessibilityRegistration();
    void openAccessibilitySettings();
    void refreshAuthorizationAndReloadIfNeeded();
    std::filesystem::path appBundlePath() const;
    bool isInstalledInApplications() const;
    std::string dockIdentityText() const;
    std::filesystem::path diagnosticsLogPath() const;
    void setDiagnosticsEnabled(bool enabled);
    void showSettings();
    void openConfigFile();
    void openPhraseConfigFile();
    void openDiagnosticsLog();
    void copyDiagnosticsLog();
    void openProductWebsite();
    void openApplicationsFolder();

    // ---- window presets, shell and simple executors
    // The window helpers (the front test, an application's windows, frames, the full-screen wait,
    // AppleScript), one implementation shared with the window switcher; they touch no model
    // state.
    const WindowAccess& windowAccess() const;

    // Window presets: places the front window; outcomes in the status line.
    void applyWindowPreset(std::string_view target);
    // The display holding the rectangle's midpoint (Accessibility coordinates), else the main one.
    std::optional<ScreenInfo> screenContaining(const WindowRect& rect) const;
    void setWindowWithAccessibility(const AXElement& window, const WindowRect& frame);
    void setWindowWithSystemEvents(std::int32_t pid, const WindowRect& frame);

    // Shell commands and script plug-ins.
    void runShell(std::string_view target);
    static std::string shellFeedbackMessage(std::string_view displayName, std::int32_t exitCode,
                                            std::string_view output, std::string_view error);
    std::optional<std::filesystem::path> bundledPluginDirectoryURL() const;
    void revealBundledPlugins();

    // Web addresses, key combinations sent to the front application, typed texts.
    void openURL(std::string_view target);
    void sendShortcut(std::string_view text);
    void insertText(std::string_view text);

    // ---------------------------------------------------------------- other subsystems' engines
    void reloadPhraseExpander();
    void reloadScrollEngine();
    void reloadClassicTabSwitcher();
    // ---- window switcher
    void setClassicTabSwitcherEnabled(bool enabled);
    std::string classicTabSwitcherPrimaryStatusText() const;
    std::string classicTabSwitcherSecondaryStatusText() const;
    bool classicTabSwitcherNeedsPermission() const;
    // Made once at start-up, with its callbacks reaching the model on the main thread.
    void createClassicTabSwitcher();
    // Creates the hot-key engine, whose notices reach the status line on the main thread.
    void createHotkeyManager();

    // ---- application activation and open-app
    using AppActivationToken = nuvek::AppActivationToken;
    using OpenAppTriggerMode = nuvek::OpenAppTriggerMode;

    // The open-app executor: what an open-app rule's target turns into.
    void openAppOrFolder(std::string_view target, OpenAppTriggerMode mode);
    void toggleBundleApp(std::string_view bundleID, OpenAppTriggerMode mode);
    void openApplicationsUI();

    // Hiding, showing and launching.
    void toggleRunningApp(const RunningApplication& application, OpenAppTriggerMode mode);
    // Launches the bundle; the outcome arrives later as a status text.
    void openApplication(const std::filesystem::path& url);

    // Activation keys, the tokens that own each application's scheduled steps, and the
    // deadlines that shape the toggle.
    static std::string activationKey(const RunningApplication& application);
    std::optional<std::string> appActivationKeyForOpenAppTarget(std::string_view target) const;
    std::optional<AppActivationToken> issueAppActivationToken(
        const std::optional<std::string>& key);
    void cancelAppActivationWorkItems(const std::string& key, std::string_view reason);
    void completeAppForegroundRepairOwner(const RunningApplication& application,
                                          std::string_view reason);
    // The user took over (the window switcher activated another application).
    void cancelAppForegroundRepair(const RunningApplication& application, std::string_view reason);
    void cancelStaleAppActivations(const std::optional<std::string>& keeping);
    void scheduleAppActivationWorkItem(const std::optional<AppActivationToken>& activation,
                                       const std::optional<std::string>& fallbackKey,
                                       const std::optional<std::string>& bundleID, double delay,
                                       std::string_view reason, std::function<void()> execute);
    bool isAppRecentlyHidden(const std::string& bundleID, double uptime);
    bool shouldActivateRunningApp(const RunningApplication& application,
                                  const std::optional<AppActivationToken>& activation);
    bool appActivationIsSatisfied(const RunningApplication& application, bool ensureWindow);

    // The single activation attempts.
    void activateRunningAppFast(const RunningApplication& application, bool ensureWindow,
                                const std::optional<AppActivationToken>& activation);
    void activateRunningAppThroughWorkspace(const RunningApplication& application,
                                            const std::optional<AppActivationToken>& activation);
    void activateRunningAppThroughAppleScript(const RunningApplication& application,
                                              const std::optional<AppActivationToken>& activation);
    void repairAndActivateRunningApp(const RunningApplication& application, bool ensureWindow,
                                     const std::optional<AppActivationToken>& activation);
    [[nodiscard]] bool forceFrontmostThroughAccessibility(const RunningApplication& application);
    void restoreAndRaiseWindows(const RunningApplication& application);
    void reopenRunningApplication(const RunningApplication& application);

    // The bring-to-front ladder, the foreground verification and the cold-launch reinforcement.
    void bringAppToFront(const RunningApplication& application, bool ensureWindow,
                         const std::optional<AppActivationToken>& activation);
    void scheduleAppForegroundVerification(const std::string& bundleID, bool ensureWindow,
                                           const std::optional<AppActivationToken>& activation);
    void reinforceColdLaunchForeground(const std::string& bundleID,
                                       const std::optional<AppActivationToken>& activation);

    // ---- dispatch, recording, capture, editing, start-up
    // Start-up once every field holds its first value: settings, rules, login item, the engines
    // with their callbacks, the first registration, the launcher catalogue. The program calls it
    // once, right after construction; it never fails (each step reports in the status line).
    void start();
    // At quit and when the model is released: a pending phrase save is written at once, the
    // status timer, keep-awake, the window switcher and a recording tap stop. Repeatable.
    void shutdown();
    // The window switcher's way to show this program's own window; callable from any thread,
    // false once the model is gone.
    std::function<bool()> revealSelfAppCallback();

    // Key-combination recording: the next key-down gives the rule its combination.
    void startRecording(const std::string& itemID);
    // A key-down that reached a recording cell (key code, modifier flags).
    void applyRecorded(const InputEvent& event);
    // The recording tap's path: a key code and Quartz event flags.
    void applyRecorded(std::uint32_t keyCode, std::uint64_t flags);
    void stopRecording();
    // The application stopped being active.
    void cancelRecordingIfNeeded();
    void saveAndReload();
    bool isRecording(const std::string& itemID) const;

    // Send-shortcut capture: a sheet turns pressed keys into the combination a rule sends.
    void beginShortcutActionCapture(const std::string& itemID);
    void applyShortcutActionCaptured(const InputEvent& event);
    void confirmShortcutActionCapture();
    void cancelShortcutActionCapture();
    bool isCapturingShortcutAction() const;

    // Rule editing. Commands find a rule by id, first match; an unknown id does nothing.
    std::optional<std::size_t> selectedIndex() const;
    std::optional<ShortcutItem> selectedItem() const;
    std::optional<TwoWayBinding<ShortcutItem>> bindingForItem(const std::string& id);
    std::optional<TwoWayBinding<PhraseItem>> bindingForPhrase(const std::string& id);
    std::vector<ShortcutItem> pluginItems() const;
    std::size_t pluginCenterItemCount() const;
    // The number of built-in optimisation batches of the plug-in centre.
    static std::size_t defaultOptimizationItemCount();

    // ---- the plug-in centre's optimisation batches
    // The catalogue in the script profile of this system, the Caps Lock batch naming this
    // program's own executable; built once, on first use, for the whole run.
    static const std::vector<OptimizationBatchItem>& defaultOptimizationItems();
    const std::vector<OptimizationBatchItem>& optimizationItems() const;
    // Runs the one batch in the background; a request while a run is under way does nothing,
    // not even to the status line. The outcome reaches the status line.
    void runOptimizationItem(const OptimizationBatchItem& item);
    // Creates the batch folder (a failure is ignored) and opens it.
    void openOptimizationFolder();
    // The stored selection's batches in catalogue order, and what no control calls yet: running
    // them as one script, writing them into a double-clickable command file, the script text,
    // and the selection setters (each stores the selection).
    std::vector<OptimizationBatchItem> selectedOptimizationItems() const;
    void runOptimizationNow();
    void generateOptimizationCommandFile();
    std::string generatedOptimizationScriptPreview() const;
    void setOptimizationSelected(const std::string& id, bool selected);
    void selectAllOptimizations();
    void resetRecommendedOptimizations();

    // ---- the recommended-configuration import and the stored batch selection
    // Starts the import on its own queue and returns at once; a second call while one runs
    // does nothing at all.
    void importKemoConfigAfterUserConfirmation();
    // The stored selection of batch ids, extended once from older versions (stored then).
    static std::set<std::string> loadOptimizationSelection(UserDefaults& defaults);
    void saveOptimizationSelection();
    std::string panelHotkeySummary() const;
    std::string launcherHotkeySummary() const;
    std::optional<std::string> panelHotkeyItemID() const;
    std::optional<std::string> launcherHotkeyItemID() const;
    bool isRecordingPanelHotkey() const;
    bool isRecordingLauncherHotkey() const;
    void startPanelHotkeyRecording();
    void startLauncherHotkeyRecording();
    void addShortcut(std::string_view module = ModuleNames::shortcuts);
    void deleteSelected();
    void applyActionPreset(const std::string& itemID, ShortcutAction action,
                           std::string_view target,
                           const std::optional<std::string>& name = std::nullopt,
                           const std::optional<std::string>& scope = std::nullopt,
                           const std::optional<std::string>& note = std::nullopt);
    void setOpenTarget(const std::string& itemID, const AppChoice& choice);
    // Asks the shell's open panel (openPanelHandler) for an application, file or folder.
    void browseOpenTarget(const std::string& itemID);
    // Selects the rule and performs it once, enabled or not.
    void runItem(const std::string& itemID);
    // Installed by the shell: shows the panel without blocking, then calls back on the main
    // thread with the chosen item, or nothing when the user cancelled.
    std::function<void(const OpenPanelRequest&,
                       std::function<void(std::optional<std::filesystem::path>)>)>
        openPanelHandler;

    // Applications offered to open-app rules.
    std::vector<AppChoice> runningAppChoices() const;
    std::vector<AppChoice> installedAppChoices(std::size_t limit = 20);

    // The launcher's per-application rules; they may hand their combination to one another.
    bool isLauncherOpenAppShortcut(const ShortcutItem& item) const;
    void removeLauncherShortcutItems(const std::string& target, std::string_view fallbackName,
                                     std::string_view successMessage);
    // Per-application hot keys: an application's hot key is the first enabled open-app rule for
    // it, whatever its module. Every read looks the rules up afresh.
    std::size_t launcherShortcutCount() const;
    std::optional<LauncherAppShortcut> launcherShortcut(const LauncherApp& app) const;
    bool isRecordingLauncherShortcut(const LauncherApp& app) const;
    // Reopens the application's rule for recording, else appends a disabled one and records it;
    // either is switched on once its recording completes.
    void createHotkeyForLauncherApp(const LauncherApp& app);
    void removeLauncherShortcut(const LauncherApp& app);
    void loadLauncherIndexIfAvailable();
    void ensureLauncherAppsReady();
    // Clears the search, makes the catalogue ready and toggles the launcher through its handler,
    // else asks for it by the local notification.
    void showLauncher();
    // The launcher's result list for the current search: the matcher's order, except that an
    // empty search puts the applications with a hot key first.
    std::vector<LauncherApp> filteredLauncherApps() const;
    // Its first `limit` entries and its length, each without building the rest: a view shows
    // a few results and counts them all at every keystroke.
    std::vector<LauncherApp> filteredLauncherApps(std::size_t limit) const;
    std::size_t launcherMatchCount() const;
    // launcherShortcut() of each application, looking the rules up once for all of them.
    std::vector<std::optional<LauncherAppShortcut>> launcherShortcuts(
        const std::vector<LauncherApp>& apps) const;
    // The launcher page's refresh: rescans whatever the stored index's age.
    void refreshLauncherApps();
    std::optional<LauncherUtilityItem> launcherCalculatorItem() const;
    // The one card above the results: the calculation, else (when no application matches) the
    // address or the web search.
    std::optional<LauncherUtilityItem> launcherUtilityItem() const;
    // Copies a calculation's result, opens an address or a search; false when the search is none
    // of them, and the caller opens the first result instead.
    bool runLauncherUtilityIfAvailable();
    // Opens and activates the application; the outcome reaches the status line later.
    void openLauncherApp(const LauncherApp& app);
    // The launcher's "移到废纸篓": refuses what must not be touched, asks, quits the application,
    // moves it to the Trash, removes its open-app rules, then offers its leftovers too.
    void requestUninstallLauncherApp(const LauncherApp& app);
    // What the launcher's views take from the environment: the home folder they show as "~",
    // and the main queue of their delayed focus steps.
    const std::filesystem::path& homeFolder() const { return env_.paths.home; }
    MainQueue& mainQueue() const { return *env_.mainQueue; }

    // The phrases page in the main window (shown or hidden through the window handler).
    void showPhraseWindow();

    // The updater: a check the user asked for, the spaced automatic check, and the update
    // button's action (install the found update, else check). Results come back through the
    // main queue; every command is ignored while another one runs (isUpdateBusy).
    void checkForUpdates();
    void checkForUpdatesIfNeeded();
    // With `announcesResult` false, a failure or an unchanged version leaves the status line
    // alone.
    void checkForUpdates(bool announcesResult);
    void runPrimaryUpdateAction();
    // Downloads, verifies and installs latestUpdate (checks first when there is none); once the
    // installer runs, the application quits through terminateHandler.
    void installLatestUpdate();
    // The texts and the symbol of the version row and the update button.
    std::string appVersionText() const;
    std::string updateLatestVersionText() const;
    std::string updatePrimaryActionTitle() const;
    std::string updatePrimaryActionIcon() const;
    // The running bundle's CFBundleVersion as a decimal number; 0 when it is missing or unreadable.
    std::int64_t currentBuildNumber() const;
    static constexpr std::string_view lastAutomaticUpdateCheckDefaultsKey =
        "lastAutomaticUpdateCheckAtV1";

    // The announcement of the running build's release note, and its acknowledgement.
    void showReleaseNoteIfNeeded();
    void markReleaseNoteSeen();
    // Opens the pending note's change log (else the general one) in the browser.
    void openReleaseNotesChangelog();
    static constexpr std::string_view lastSeenReleaseNotesBuildDefaultsKey =
        "lastSeenReleaseNotesBuildV1";

    // ---- scroll settings: the mouse-scroll and mouse-volume cards, the health check
    // The volume hot corner of the scroll settings is on.
    bool mouseVolumePluginEnabled() const;
    std::string scrollEngineText() const;
    MouseScrollPreset mouseScrollPreset() const;
    void applyMouseScrollPreset(MouseScrollPreset preset);
    void setScrollEngineEnabled(bool enabled);
    void setMouseVolumePluginEnabled(bool enabled);
    void updateMouseVolumePluginSettings(const std::function<void(ScrollEngineSettings&)>& change);

    // Keep-awake sessions and the sleep panel.
    void startKeepAwake(int minutes);
    void startKeepAwakeCustomHours();
    void showSleepPanel();
    void stopKeepAwake(bool resetStatus = true);
    void setKeepAwakePreventDisplaySleep(bool on);
    void setKeepAwakeCustomHours(int hours);
    void setSleepStatusItemVisible(bool visible);
    void loadKeepAwakeSettings();
    bool boolDefaultingTrue(std::string_view key) const;

    // The sleep hot key: the first rule that opens the sleep panel.
    std::string sleepHotkeySummary() const;
    bool sleepHotkeyConfigured() const;
    bool isRecordingSleepHotkey() const;
    void startSleepHotkeyRecording();
    void clearSleepHotkey();

    // The status page's sampling, every second while it is shown.
    void startSystemMonitor();
    void stopSystemMonitor();
    void refreshSystemMonitorSnapshot();

    // The network-speed plug-in's switches.
    void setNetworkSpeedPluginEnabled(bool enabled);
    void setNetworkSpeedShowMemory(bool show);
    void setNetworkSpeedShowCPU(bool show);
    void setNetworkSpeedShowGPU(bool show);

    // Phrases: a new phrase, and the delayed save behind the phrase editors. A pending save is
    // replaced by the next one; shutdown writes a pending one at once instead of dropping it.
    void addPhrase();
    void schedulePhraseSaveWork(double delay, std::function<void()> save,
                                std::function<void()> afterSave);
    // The phrase store, "phrases.json": read at start (the built-in sample on a first run or
    // when the file cannot be read, which then stays untouched until a copy of it is kept),
    // written whole.
    void loadPhrases();
    void savePhrasesOnly();
    // Drops a pending debounced save, writes now, then reloads the expander.
    void savePhrasesAndReload();
    // Writes 0.35 s after the last request; `reload` (never lost to a later request without it)
    // also reloads the expander after the write.
    void schedulePhrasesSave(bool reload);
    static constexpr double phraseSaveDelay = 0.35;
    // Removes the selected phrase; the selection moves to the next phrase, else the previous.
    void deleteSelectedPhrase();

    // Every command that may save wraps its body in one: when a save failed during the command
    // and the rules are still unsaved at its end, the command ends on the save-failure text, so
    // that no later success or reload text hides it. Commands may nest; the outermost decides.
    class StatusCommand {
      public:
        explicit StatusCommand(AppModel& model);
        ~StatusCommand();
        StatusCommand(const StatusCommand&) = delete;
        StatusCommand& operator=(const StatusCommand&) = delete;

      private:
        AppModel& model_;
        std::uint64_t saveFailuresAtStart_;
    };

  private:
    friend struct AppModelTestAccess;

    // The rule and phrase files written whole; a first start's defaults as Durability says.
    bool writeRules(Durability durability);
    void writePhrases(Durability durability);

    // Private types, defined in AppModelInternals.h.
    struct BundleFacts;
    struct ApplicationEntry;
    struct LookupMemo;
    class LookupBatch;
    enum class LadderAttempt;

    // Both answer from the memo of the current batch; every lookup runs inside one.
    const std::vector<ApplicationEntry>& applicationEntries(
        const std::filesystem::path& folder) const;
    const BundleFacts& bundleFactsAt(const std::filesystem::path& url) const;
    bool bundleIdentifierExists(std::string_view bundleID) const;
    void applyStatusAfterReload(const std::vector<std::string>& failures);
    void loadFailed(const Error& error);
    Status keepUnreadableRuleFileIfNeeded();

    // ---- application activation and open-app
    void runAppActivationWorkItem(const WorkItemRef& item, const std::string& key,
                                  const std::optional<AppActivationToken>& activation,
                                  const std::optional<std::string>& bundleID, double delay,
                                  const std::string& reason, const std::function<void()>& execute);
    std::optional<std::uint64_t> currentAppActivationTokenValue(const std::string& key) const;
    bool isAppActivationTokenCurrent(const AppActivationToken& activation) const;
    void logStaleAppActivation(const AppActivationToken& activation,
                               const std::optional<std::string>& bundleID, double delay,
                               std::string_view reason) const;
    // Uptime `seconds` from now, as a deadline that the clock reaches exactly.
    double activationUptimeAfter(double seconds) const;
    // The identifier of the bundle at `url`, none when it has none or there is no bundle.
    std::optional<std::string> bundleIdentifierAt(const std::filesystem::path& url) const;
    // The application as the workspace sees it now; none when it has quit.
    std::optional<RunningApplication> runningAppNow(const RunningApplication& application) const;
    bool isFrontmostNow(const RunningApplication& application) const;
    void finishAppActivationAsSatisfied(const RunningApplication& application);
    void runLadderStep(const RunningApplication& application, bool ensureWindow,
                       const std::optional<AppActivationToken>& activation, LadderAttempt attempt);
    void verifyAppForeground(const std::string& bundleID, bool ensureWindow,
                             const std::optional<AppActivationToken>& activation, double delay);
    // True once the application was found in front.
    [[nodiscard]] bool runColdLaunchStep(const std::string& bundleID,
                                         const std::optional<AppActivationToken>& activation,
                                         double delay);
    void finishWorkspaceActivation(const RunningApplication& reported,
                                   const std::optional<AppActivationToken>& activation);
    void decideRunningAppToggle(const RunningApplication& application, std::int64_t nowNanos);
    void activateOnlyRunningApp(const RunningApplication& application);
    void hideRunningApp(const RunningApplication& application, std::int64_t nowNanos);
    void recheckRefusedHide(const RunningApplication& application);
    void finishOpenApplication(const Expected<RunningApplication>& opened,
                               const std::optional<AppActivationToken>& token,
                               const std::optional<std::string>& bundleID,
                               const std::filesystem::path& url);
    void activateFinder();
    // Starts /usr/bin/open with these arguments and leaves it to itself.
    void startOpenProcess(std::vector<std::string> arguments);

    // ---- dispatch, recording, capture, editing, start-up
    void perform(const ShortcutItem& rule, HotkeyTriggerContext context);
    void performNativeFullScreen();
    void performSmartClose();
    // What the hot-key engine calls with an accepted trigger, from the main or the tap thread.
    std::function<void(const ShortcutItem&, HotkeyTriggerContext)> triggerCallback();
    // Presents, else shows, else asks the running program by notification (main thread).
    void revealSelfApp();
    void applyRecorded(std::uint32_t keyCode, const std::vector<std::string>& modifiers);
    [[nodiscard]] bool startRecordingTapIfPossible();
    void stopRecordingTap();
    [[nodiscard]] std::optional<std::string> ensureCoreHotkeyItem(ShortcutAction action);
    void startCoreHotkeyRecording(ShortcutAction action, std::string_view missingText);
    std::optional<std::size_t> indexOfItem(std::string_view id) const;
    // Changes the first rule with the id in place, selects it, saves and reloads; false when no
    // rule has the id.
    bool editItem(const std::string& id, const std::function<void(ShortcutItem&)>& change);
    // ---- per-application hot keys of the launcher
    // Deletes the rules `matches` picks: their names join the deleted names, a recording of one
    // of them ends with its enable mark, a removed selection moves to the first remaining rule,
    // and the rules are saved and registered again. False, changing nothing, when none matches.
    bool deleteShortcutItems(const std::function<bool(const ShortcutItem&)>& matches);
    // Canonical target of an application's enabled open-app rule to its hot key; the first rule
    // of a target wins. Built in one lookup batch.
    std::unordered_map<std::string, LauncherAppShortcut> launcherOpenAppShortcutMap() const;
    // The target a new rule for the application is given.
    static std::string launcherTarget(const LauncherApp& app);
    // The application's key into the shortcut map.
    std::string launcherTargetKey(const LauncherApp& app) const;
    // Rules and applications meet on this form: normalised where the target normalises, else as
    // written.
    std::string canonicalOpenAppTarget(std::string_view target) const;
    std::string launcherCanonicalTarget(const LauncherApp& app) const;
    // ---- the launcher's catalogue
    LauncherServices launcherServices() const;
    void refreshLauncherApps(bool force);
    // The background rescan's result, on the main queue. A rescan nobody asked for leaves a
    // failure on the status line in view.
    void applyLauncherScan(Clock::WallTime startedAt, std::optional<LauncherAppIndex> readBack,
                           std::vector<LauncherApp> scanned, bool forced);
    void finishOpenLauncherApp(const LauncherApp& app, const std::optional<Error>& error);
    // An empty search's order: the applications with a hot key first, the rest as they were.
    void prioritizeLauncherPositions(std::vector<std::size_t>& positions,
                                     const LauncherCatalogue& catalogue) const;
    // Whether the result list is non-empty, without building it.
    bool hasLauncherMatches() const;
    const LauncherCatalogue& launcherCatalogue() const;
    const TextFolding& textFolding() const;
    const TextCollation& textCollation() const;
    // ---- uninstall
    void uninstallLauncherApp(const LauncherApp& app,
                              const std::vector<LauncherUninstallResidualCandidate>& candidates);
    std::optional<std::string> uninstallBlockReason(const LauncherApp& app) const;
    std::vector<RunningApplication> runningLauncherApplications(const LauncherApp& app) const;
    void removeShortcutItemsAfterUninstall(const std::string& target);
    LauncherResidualCleanup confirmAndTrashResidualsIfNeeded(
        std::string_view appName,
        const std::vector<LauncherUninstallResidualCandidate>& candidates);
    // True when every application has ended before `timeout` seconds of wall clock (and, so
    // that a clock set back cannot stretch it, of uptime) have passed; blocks meanwhile.
    bool waitForTermination(const std::vector<RunningApplication>& applications,
                            double timeout) const;
    // The save that phraseSaveWorkItem runs, kept so that shutdown can run it.
    std::function<void()> pendingPhraseSave_;
    // Reads "phrases.json"; on failure the sample is loaded and the failure text is returned
    // (and shown).
    std::optional<std::string> loadPhrasesFromFile();
    void createPhraseExpander();
    // "phrases.json" could not be read: a copy is kept beside it before the first save.
    bool phraseFileNeedsCopy_ = false;

    ApplicationFolders applicationFolders_;

    // ---------------------------------------------------------------- plain fields, private
    std::unique_ptr<HotkeyManager> hotkeyManager;
    std::unique_ptr<PhraseExpander> phraseExpander;
    std::unique_ptr<ScrollEngine> scrollEngine;
    // Start-up: loads and stores the settings, creates the engine, asks Mos to quit.
    void prepareScrollEngine();
    ScrollEngineSettings loadScrollSettings();
    void saveScrollSettings();
    void quitLegacyScrollAppIfRunning();
    std::unique_ptr<ClassicTabSwitcher> classicTabSwitcher;
    bool lastTrustedState;
    ScopedWorkItem recordingTimeout;
    std::shared_ptr<EventTap> recordingTap;
    std::shared_ptr<RunLoop> recordingTapSource;
    bool hotkeysSuspendedForRecording = false;
    ScopedWorkItem hotkeyReloadWorkItem;
    ScopedWorkItem phraseSaveWorkItem;
    bool phraseSaveNeedsReload = false;
    std::map<std::string, WindowRect> maximizeRestoreFrames;
    std::map<std::string, double> recentlyHiddenAppBundleIDs;
    std::map<std::string, double> appForegroundPendingUntil;
    std::uint64_t appActivationSequence = 0;
    std::map<std::string, std::uint64_t> appActivationTokens;
    std::map<std::string, std::vector<WorkItemRef>> appActivationWorkItems;
    std::set<std::string> enableAfterRecordingItemIDs;
    std::optional<LauncherAppIndex> launcherIndex;
    bool launcherScanInProgress = false;
    // What matching needs of the catalogue's names, made again only when the catalogue changed.
    mutable std::shared_ptr<const LauncherCatalogue> launcherCatalogue_;
    mutable std::uint64_t launcherCatalogueVersion_ = 0;  // of launcherApps it was made from
    // Made at first use: opening them costs start-up time the first window is waiting for.
    mutable std::unique_ptr<TextFolding> textFolding_;
    mutable std::unique_ptr<TextCollation> textCollation_;
    std::unique_ptr<ProcessActivity> keepAwakeActivity;
    ScopedWorkItem keepAwakeTimer;
    ScopedWorkItem keepAwakeUserActivityTimer;
    std::optional<std::uint32_t> keepAwakeUserActivityID;
    std::optional<Clock::WallTime> keepAwakeEndDate;
    // Why the system does not keep itself awake for the held activity; none while it does. The
    // events log hears of it once per start.
    std::optional<std::string> keepAwakeSleepBlockFailure_;
    bool keepAwakeFailureLogged_ = false;
    void applyKeepAwakeActivity();
    void startKeepAwakeTimers();
    void tickKeepAwake();
    void renewKeepAwake();
    void declareKeepAwakeUserActivity();
    void refreshKeepAwakeStatusText();
    void reportKeepAwakeSleepBlockFailure();
    std::string keepAwakeFailureLine() const;
    const ShortcutItem* sleepHotkeyItem() const;
    std::string ensureSleepHotkeyItem();
    void setNetworkSpeedSwitch(Published<bool>& field, std::string_view key, bool value,
                               std::string status);
    std::unique_ptr<SystemMonitor> systemMonitor;
    ScopedWorkItem systemMonitorTimer;
    std::optional<StagedAppUpdate> stagedUpdate;
    std::optional<Clock::WallTime> lastAutomaticUpdateCheckAt;
    // The running bundle's information dictionary, read once: a later installation on disk does
    // not change what this process runs.
    mutable std::optional<PlistValue::Dictionary> mainBundleInfo_;
    const PlistValue::Dictionary& mainBundleInfo() const;
    void finishUpdateCheck(const Expected<AppUpdateManifest>& result, bool announcesResult);
    void finishUpdateStaging(const Expected<StagedAppUpdate>& result);

    // ---------------------------------------------------------------- bookkeeping of this build
    // The rule file could not be read: a copy is kept beside it before the first save.
    bool ruleFileNeedsCopy_ = false;
    // The load-failure text, shown again by the first reload so that start-up does not bury it.
    std::optional<std::string> pendingLoadFailureText_;
    // The last save's failure text while the rules in memory are unsaved.
    std::optional<std::string> unsavedFailureText_;
    std::uint64_t saveFailureCount_ = 0;
    int commandDepth_ = 0;
    mutable std::unique_ptr<LookupMemo> lookupMemo_;
    mutable int lookupBatchDepth_ = 0;
    // Callbacks of other threads hold the model through this: gone with the model, they do
    // nothing.
    const std::shared_ptr<AppModel*> selfReference_ = std::make_shared<AppModel*>(this);

    // ---- window presets, shell and simple executors
    const std::unique_ptr<WindowAccess> windowAccess_;
    // The first step of every action on the front window, shared by the presets and native full
    // screen: Accessibility trust (else `untrustedText` and a registration request), the front
    // application, and the window `choose` picks from its element (else `noWindowText`); none
    // once the status line says what is missing.
    struct FrontWindow;
    std::optional<FrontWindow> frontWindowForAction(
        std::string_view untrustedText, std::string_view noWindowText,
        const std::function<std::optional<AXElement>(const AXElement&)>& choose);
    // A window-preset target is applied, read back and, when it is off, applied again.
    void applyWindowTarget(const AXElement& window, std::int32_t pid, const WindowRect& target,
                           const std::optional<WindowRect>& maximizeFrame);
    // The windowed full screen toggle: the target to apply, or none (plain placement follows).
    std::optional<WindowRect> windowedFullScreenTarget(const AXElement& window,
                                                       const RunningApplication& application);
    [[nodiscard]] std::optional<WindowRect> takeRestoreFrame(const std::string& key);
    std::map<std::string, std::string> storedRestoreFrames() const;
    void storeRestoreFrames(const std::map<std::string, std::string>& frames);
    double primaryDisplayHeight() const;
    PluginShellCommand pluginShellCommand(std::string_view target);

    // ---- the optimisation batches
    void runOptimizationItems(const std::vector<OptimizationBatchItem>& batches,
                              const std::string& statusPrefix);

    // ---- the recommended-configuration import
    void finishKemoConfigImport(const KemoConfigImportResult& result);
    void failKemoConfigImport(const KemoConfigImportError& error);
    // Saves of the files an import writes wait while it runs: true when this one must (it is
    // noted, and written after a failed import or dropped after a successful one's reload).
    bool holdSaveDuringKemoImport(bool rules);
    void releaseKemoImportHold(bool writeWaiting);
    std::shared_ptr<SerialQueue> kemoImportQueue_;
    bool kemoImportHoldsSaves_ = false;
    bool kemoRulesSaveWaiting_ = false;
    bool kemoPhrasesSaveWaiting_ = false;
};

}  // namespace nuvek
