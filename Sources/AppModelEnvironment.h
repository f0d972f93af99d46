#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/AccessibilityElements.h"
#include "platform/Alerts.h"
#include "platform/ApplicationBundleReader.h"
#include "platform/Clock.h"
#include "platform/EventTapFactory.h"
#include "platform/HotKeyCenter.h"
#include "platform/HttpClient.h"
#include "platform/InputMonitoring.h"
#include "platform/KeyEventPoster.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/Pasteboard.h"
#include "platform/Paths.h"
#include "platform/PowerAssertions.h"
#include "platform/ProcessActivities.h"
#include "platform/ProcessRunner.h"
#include "platform/Screens.h"
#include "platform/SecureInput.h"
#include "platform/SerialQueue.h"
#include "platform/Sleeper.h"
#include "platform/SystemStatistics.h"
#include "platform/ThreadFactory.h"
#include "platform/Trash.h"
#include "platform/UrlOpener.h"
#include "platform/UsageMetadata.h"
#include "platform/UserDefaults.h"
#include "platform/UuidSource.h"
#include "platform/WindowList.h"
#include "platform/Workspace.h"
#include "shell/AppUpdating.h"
// scrolling and the volume hot corner
#include "platform/AudioVolume.h"
#include "platform/DynamicLoader.h"
#include "platform/ScrollEventPoster.h"
#include "scroll/VolumeOverlayHUD.h"

namespace nuvek {

// Everything outside the process that the application model reaches, handed in once at
// construction. The program fills it with the real facilities, tests with the simulated desktop.
//
// The required services are always there: the model is never made without one (see
// completed()). The optional ones reach other applications' windows, the displays, synthetic
// keys, child processes and pauses; where the host gives none, the model works with a null
// object that sees nothing, posts nothing, starts nothing and waits for nothing.
struct AppModelEnvironment {
    // ---- required
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<MainQueue> mainQueue;
    Paths paths;
    // Root of the system's own folders ("/System/Applications" lies below it); "/" in the program.
    std::filesystem::path systemRoot = "/";
    // On a freedesktop.org desktop: the folders of its desktop entries, which are then the
    // installed applications (read through `bundles`); empty: bundles in the Applications folders.
    std::vector<std::filesystem::path> desktopEntryFolders;
    // The locale whose order lists of names follow ("zh_CN"); empty: the user's, read from the
    // process environment. Tests pin it.
    std::string collationLocale;
    // The running application's bundle (what the login item starts).
    std::filesystem::path mainBundlePath;
    std::shared_ptr<UserDefaults> defaults;  // the application's standard domain
    std::shared_ptr<UuidSource> uuids;
    std::shared_ptr<Workspace> workspace;
    std::shared_ptr<ApplicationBundleReader> bundles;
    std::shared_ptr<Accessibility> accessibility;
    std::shared_ptr<HotKeyCenter> hotKeyCenter;
    std::shared_ptr<EventTapFactory> eventTapFactory;
    std::shared_ptr<ThreadFactory> threads;  // the threads engines keep for themselves
    std::shared_ptr<NotificationCenter> notificationCenter;             // this process only
    std::shared_ptr<NotificationCenter> distributedNotificationCenter;  // other processes too
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<Pasteboard> pasteboard;
    // ---- optional
    std::shared_ptr<AccessibilityElements> accessibilityElements;
    std::shared_ptr<WindowList> windowList;
    std::shared_ptr<Screens> screens;
    std::shared_ptr<KeyEventPoster> keyEventPoster;
    std::shared_ptr<ProcessRunner> processRunner;
    std::shared_ptr<Sleeper> sleeper;
    std::shared_ptr<AppUpdating> updater;  // the program's AppUpdater
    std::shared_ptr<Alerts> alerts;        // without one, every alert is answered "cancel"
    std::shared_ptr<Trash> trash;          // without one, nothing can be moved to the Trash
    // Long work off the main thread (the launcher's rescans); without one it runs at once on
    // the caller's thread.
    std::shared_ptr<SerialQueue> backgroundQueue;
    // Use counts that rank the launcher's catalogue; without one every application is unused.
    std::shared_ptr<const UsageMetadata> usageMetadata;
    // The window switcher's permission checks; without them Input Monitoring counts as granted
    // and secure input as off, as they stand on this system.
    std::shared_ptr<InputMonitoring> inputMonitoring;
    std::shared_ptr<const SecureInput> secureInput;
    // ---- scrolling and the volume hot corner (optional; none: what the comment says)
    std::shared_ptr<ScrollEventPoster> scrollEventPoster;  // no synthetic scroll event is made
    std::shared_ptr<AudioVolume> audioVolume;              // no adjustable output
    std::shared_ptr<DynamicLoader> dynamicLoader;          // no system volume indicator
    VolumeOverlayHUD::PanelFactory volumeHUDPanels;        // the own volume panel never shows
    // HTTPS for the recommended configuration; without it every download fails and the
    // built-in configuration is imported.
    std::shared_ptr<HttpClient> httpClient;
    // Keep-awake and the status page. Without them every activity and declaration is refused
    // (keep-awake says it cannot block sleep) and every counter reads as unavailable.
    std::shared_ptr<ProcessActivities> processActivities;
    std::shared_ptr<PowerAssertions> powerAssertions;
    std::shared_ptr<SystemStatistics> systemStatistics;

    // The names of the required services that are missing, in the order above.
    std::vector<std::string_view> missingRequiredServices() const;
    // The environment the model works with: every optional service present, its null object
    // where none was given. A missing required service is a wiring fault of the program or of
    // a test: the process stops at once with a message naming what is missing, rather than at
    // its first use somewhere later.
    static AppModelEnvironment completed(AppModelEnvironment environment);
};

}  // namespace nuvek
