#include "app/ProgramEnvironment.h"

#include <QApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMetaObject>

#include <unistd.h>

#include <cstdlib>
#include "app/ProgramUpdater.h"
#include "app/TrayStatusBar.h"
#include "platform/linux/CurlHttpClient.h"
#include "platform/linux/LocalNotificationCenter.h"
#include "platform/linux/NoUsageMetadata.h"
#include "platform/linux/PlistUserDefaults.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/linux/ProcProcessList.h"
#include "platform/linux/ProcSystemStatistics.h"
#include "platform/linux/PulseAudioVolume.h"
#include "platform/linux/RandomUuidSource.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/ThreadSerialQueue.h"
#include "platform/linux/ThreadSleeper.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/posix/BundleLocalization.h"
#include "platform/qt/DBusNotificationCenter.h"
#include "platform/qt/LogindProcessActivities.h"
#include "platform/qt/QtAlerts.h"
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/QtPasteboard.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/QtTrash.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/qt/ScreenSaverPowerAssertions.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimHotKeyCenter.h"
#include "platform/sim/SimInputMonitoring.h"
#include "platform/sim/SimKeyEventPoster.h"
#include "platform/sim/SimKeyboard.h"
#include "platform/sim/SimProcessActivities.h"
#include "platform/sim/SimProcessRunner.h"
#include "platform/sim/SimSecureInput.h"
#include "platform/sim/SimWorkspace.h"
#include "shell/AppBundleLocation.h"
#include "shell/AppSelfInstaller.h"

#include "platform/linux/SystemThreadFactory.h"
// the scroll engine
#include "platform/posix/DlopenDynamicLoader.h"
#include "platform/sim/SimScrollEventPoster.h"
#include "scroll/views/VolumeHUDPanelWindow.h"

#include "AppModel.h"
#include "platform/qt/QtDescriptorWatch.h"
#include "platform/x11/DesktopApplicationEntries.h"
#include "platform/x11/DesktopEntryBundleReader.h"
#include "platform/x11/X11AccessibilityElements.h"
#include "platform/x11/X11ApplicationEntries.h"
#include "platform/x11/X11ClientWindows.h"
#include "platform/x11/X11EventTapFactory.h"
#include "platform/x11/X11HotKeyCenter.h"
#include "platform/x11/X11KeyEventPoster.h"
#include "platform/x11/X11ProcessRunner.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11WindowList.h"
#include "platform/x11/X11Workspace.h"
#include "platform/x11/XcbConnection.h"
#include "shell/AppDiagnostics.h"

namespace nuvek {
namespace {

constexpr std::string_view simulatedDesktopText = "没有找到 X11 桌面，快捷键只在模拟桌面上生效。";

struct DesktopChoice {
    ProgramEnvironment::Desktop desktop = ProgramEnvironment::Desktop::simulated;
    std::string reason;
    std::string display;
};

std::string environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

DesktopChoice chooseDesktop() {
    using Desktop = ProgramEnvironment::Desktop;
    const std::string forced = environmentText("NUVEK_DESKTOP");
    const std::string display = environmentText("DISPLAY");
    if (forced == "sim") return {Desktop::simulated, "forced", ""};
    if (forced != "x11") {
        // Windows nobody sees (tests, benchmarks) and Wayland sessions, where an ordinary client
        // cannot grab keys for the whole desktop, keep the simulated one.
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            return {Desktop::simulated, "offscreen", ""};
        }
        if (environmentText("XDG_SESSION_TYPE") == "wayland") {
            return {Desktop::simulated, "wayland", ""};
        }
    }
    if (display.empty()) return {Desktop::simulated, "noDisplay", ""};
    if (!isX11DisplayReachable(display)) return {Desktop::simulated, "unreachable", ""};
    return {Desktop::x11, forced == "x11" ? "forced" : "display", display};
}

// The installed applications are the desktop's entries: the launcher's scan reads them, the
// workspace names processes by them and launches them for real.
std::shared_ptr<X11ApplicationEntries> useDesktopEntries(AppModelEnvironment& env,
                                                         const std::string& display) {
    auto entries = DesktopEntryContext::fromEnvironment(processEnvironment(), env.paths.home);
    env.desktopEntryFolders = entries.folders;
    env.bundles = std::make_shared<DesktopEntryBundleReader>(entries, env.bundles);
    return std::make_shared<DesktopApplicationEntries>(
        std::make_shared<DesktopEntryCatalogue>(std::move(entries), DesktopEntryLauncher(display)));
}

// Other applications and their windows through the window manager, the model's screens from
// the same server (in the coordinates the windows are in, also when Qt draws offscreen), and no
// AppleScript. `applications` names running processes and launches entries (none: processes go
// by their WM_CLASS and nothing is launched).
void useX11Windows(AppModelEnvironment& env, const std::string& display,
                   const RunningApplication& self, const std::shared_ptr<ProcessRunner>& runner,
                   const std::shared_ptr<X11ApplicationEntries>& applications) {
    auto clients = X11ClientWindows::connect(display);
    if (!clients) return;
    auto workspace = std::make_shared<X11Workspace>(clients, display, self, applications);
    env.workspace = workspace;
    env.accessibilityElements =
        std::make_shared<X11AccessibilityElements>(clients, workspace, env.accessibility);
    env.windowList = std::make_shared<X11WindowList>(clients, workspace);
    // Qt, on the same server, is told when monitors or the work area change.
    env.screens = std::make_shared<X11Screens>(clients, env.screens);
    env.processRunner = std::make_shared<X11ProcessRunner>(runner, applications);
}

}  // namespace

void ProgramEnvironment::announceDesktop(AppModel& running) const {
    const bool x11 = desktop == Desktop::x11;
    AppDiagnostics::log("keyboard_desktop",
                        {{"desktop", x11 ? "x11" : "sim"}, {"reason", desktopReason}});
    if (!x11) {
        running.statusMessage = std::string(simulatedDesktopText);
        return;
    }
    if (x11HotKeys) {
        x11HotKeys->setRegrabFailureHandler([&running](HotKeyCenter::HotKeyID) {
            AppDiagnostics::log("x11_hotkey_regrab_failed", {});
            running.reloadHotkeys();
        });
    }
}

ProgramEnvironment ProgramEnvironment::make(const Paths& paths, double launchUptime,
                                            const LaunchOptions& options,
                                            const QDBusConnection& sessionBus) {
    ProgramEnvironment program;
    auto clock = std::make_shared<SystemClock>();
    auto mainQueue = std::make_shared<QtMainQueue>();
    auto local = std::make_shared<LocalNotificationCenter>();
    program.sessionBus = std::make_shared<DBusNotificationCenter>(sessionBus);
    auto screens = std::make_shared<QtScreens>();

    auto workspace = std::make_shared<SimWorkspace>();
    RunningApplication self;
    self.processIdentifier = ::getpid();
    self.bundleIdentifier = "cn.vorn.nuvek.hotkeys";
    self.executableURL = paths.executableFolder / "nuvek-hotkeys";
    self.localizedName = std::string(AppDelegate::appDisplayName);
    self.isActive = true;
    workspace->setCurrentApplication(self);
    auto accessibility = std::make_shared<SimAccessibility>(true);
    auto desktop = std::make_shared<SimDesktop>(workspace, accessibility, clock);
    auto realRunner = std::make_shared<PosixProcessRunner>();

    AppModelEnvironment& env = program.model;
    env.clock = clock;
    env.mainQueue = mainQueue;
    env.paths = paths;
    env.mainBundlePath = mainBundlePath(paths.executableFolder);
    env.defaults = PlistUserDefaults::open(paths, PlistUserDefaults::standardDomain, clock);
    env.uuids = std::make_shared<RandomUuidSource>();
    env.workspace = workspace;
    env.bundles =
        std::make_shared<ApplicationBundleFileReader>(preferredLanguages(processEnvironment()));
    env.accessibility = accessibility;
    env.hotKeyCenter = std::make_shared<SimHotKeyCenter>(*mainQueue);
    auto taps = std::make_shared<SimEventTaps>(/*keepHistory=*/false);
    env.eventTapFactory = taps;
    // The real keyboard on X11: hot keys read on the Qt event loop, listeners on their own
    // threads, synthetic keys through XTest. Scroll taps stay simulated.
    const DesktopChoice choice = chooseDesktop();
    program.desktopReason = choice.reason;
    std::shared_ptr<X11KeyEventPoster> x11Keys;
    if (choice.desktop == Desktop::x11) {
        program.x11HotKeys = X11HotKeyCenter::connect(choice.display, *mainQueue);
        x11Keys = X11KeyEventPoster::connect(choice.display);
        if (!program.x11HotKeys || !x11Keys) {
            program.x11HotKeys.reset();
            x11Keys.reset();
            program.desktopReason = "connectionFailed";
        }
    }
    if (program.x11HotKeys) {
        program.desktop = Desktop::x11;
        env.hotKeyCenter = program.x11HotKeys;
        env.eventTapFactory = std::make_shared<X11EventTapFactory>(choice.display, taps);
        program.x11HotKeyEvents = std::make_shared<QtDescriptorWatch>(
            program.x11HotKeys->fileDescriptor(),
            [weak = std::weak_ptr<X11HotKeyCenter>(program.x11HotKeys)] {
                if (const auto center = weak.lock()) center->dispatchEvents();
            });
    }
    env.threads = std::make_shared<SystemThreadFactory>();
    env.notificationCenter = local;
    env.distributedNotificationCenter = program.sessionBus;
    env.urlOpener = std::make_shared<QtUrlOpener>();
    env.pasteboard = std::make_shared<QtPasteboard>();
    // Linux has no per-application Input Monitoring permission: the program may listen to key
    // events whenever it can read them at all, and no application turns on secure keyboard
    // entry here, so the switcher sees access granted and secure input off.
    env.inputMonitoring = std::make_shared<SimInputMonitoring>(/*granted=*/true);
    env.secureInput = std::make_shared<SimSecureInput>();
    env.accessibilityElements = desktop;
    env.windowList = desktop;
    env.screens = screens;
    // Posted keys pass the session's taps before the front application sees them, so the
    // phrase expander's own Command-V is not mistaken for typing.
    auto keyEvents = std::make_shared<SimKeyEventPoster>();
    SimKeyboard(taps, desktop).listenTo(*keyEvents);
    env.keyEventPoster = keyEvents;
    if (x11Keys) env.keyEventPoster = x11Keys;
    env.processRunner = std::make_shared<SimProcessRunner>(desktop, realRunner);
    env.sleeper = std::make_shared<ThreadSleeper>();
    env.updater = makeProgramUpdater(env, realRunner);
    // The recommended configuration's download.
    env.httpClient = std::make_shared<CurlHttpClient>();
    env.alerts = std::make_shared<QtAlerts>();
    env.trash = std::make_shared<QtTrash>();
    env.backgroundQueue = std::make_shared<ThreadSerialQueue>("cn.vorn.nuvek.hotkeys.launcherScan");
    env.usageMetadata = std::make_shared<NoUsageMetadata>();
    // The scroll engine's synthetic wheel events go through the session's taps, kept nowhere;
    // its own volume panel is the Qt one.
    env.scrollEventPoster = std::make_shared<SimScrollEventPoster>(taps, 0);
    env.dynamicLoader = std::make_shared<DlopenDynamicLoader>();
    env.volumeHUDPanels = [] { return std::make_unique<VolumeHUDPanelWindow>(); };
    // The volume hot corner sets the sound server's default sink.
    env.audioVolume = std::make_shared<PulseAudioVolume>();
    // Keep-awake for real: a logind idle-sleep lock and the screen saver's inhibition. The
    // statistics are read apart from the memory item's, each monitor keeping its own counters.
    env.processActivities =
        std::make_shared<LogindProcessActivities>([] { return QDBusConnection::systemBus(); });
    env.powerAssertions = std::make_shared<ScreenSaverPowerAssertions>(sessionBus);
    env.systemStatistics = std::make_shared<ProcSystemStatistics>();
    if (program.desktop == Desktop::x11) {
        useX11Windows(env, choice.display, self, realRunner,
                      useDesktopEntries(env, choice.display));
    }

    AppDelegate::Services& services = program.delegate;
    services.clock = clock;
    services.mainQueue = mainQueue;
    services.notificationCenter = local;
    services.distributedNotificationCenter = program.sessionBus;
    services.screens = screens;
    services.statusBar = std::make_shared<TrayStatusBar>();
    services.processActivities = std::make_shared<SimProcessActivities>();
    services.helpers = HelperProgram::Services{realRunner, std::make_shared<ProcProcessList>(),
                                               mainQueue, paths.executableFolder, ::getpid()};
    services.systemStatistics = std::make_shared<ProcSystemStatistics>();
    // The script verifies the installed copy with our own executable, in the started copy.
    const AppSelfInstaller selfInstaller({.paths = paths,
                                          .mainBundlePath = env.mainBundlePath,
                                          .options = options,
                                          .pid = ::getpid(),
                                          .uuids = env.uuids,
                                          .runner = realRunner,
                                          .ownExecutable = *self.executableURL});
    services.launchInstallIfNeeded = [selfInstaller] {
        return selfInstaller.launchInstallIfNeeded();
    };
    services.terminate = [] {
        // Queued, so that a request made before the loop runs still ends it.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    services.launchUptime = launchUptime;
    return program;
}

}  // namespace nuvek
