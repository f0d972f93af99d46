#include "app/ProgramEnvironment.h"

#include <QApplication>
#include <QMetaObject>

#include <unistd.h>

#include <cstdlib>

#include "app/SystemMemorySample.h"
#include "app/TrayStatusBar.h"
#include "posix/ApplicationBundleFileReader.h"
#include "linux/LocalNotificationCenter.h"
#include "linux/PlistUserDefaults.h"
#include "linux/PosixProcessRunner.h"
#include "linux/ProcProcessList.h"
#include "linux/RandomUuidSource.h"
#include "linux/SystemClock.h"
#include "linux/SystemPaths.h"
#include "linux/ThreadSleeper.h"
#include "qt/DBusNotificationCenter.h"
#include "qt/QtMainQueue.h"
#include "qt/QtPasteboard.h"
#include "qt/QtScreens.h"
#include "qt/QtUrlOpener.h"
#include "sim/SimAccessibility.h"
#include "sim/SimDesktop.h"
#include "sim/SimEventTaps.h"
#include "sim/SimHotKeyCenter.h"
#include "sim/SimKeyEventPoster.h"
#include "sim/SimProcessActivities.h"
#include "sim/SimProcessRunner.h"
#include "sim/SimWorkspace.h"

namespace nuvek {

Paths ProgramEnvironment::programPaths() {
    Paths paths = systemPaths();
    const char* override = std::getenv(homeOverrideVariable);
    if (override && *override) {
        paths =
            Paths::underHome(override, paths.temporary, paths.applications, paths.executableFolder);
    }
    return paths;
}

ProgramEnvironment ProgramEnvironment::make(const Paths& paths, double launchUptime) {
    ProgramEnvironment program;
    auto clock = std::make_shared<SystemClock>();
    auto mainQueue = std::make_shared<QtMainQueue>();
    auto local = std::make_shared<LocalNotificationCenter>();
    program.sessionBus = DBusNotificationCenter::connectToSessionBus();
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
    env.mainBundlePath = paths.executableFolder;
    env.defaults = PlistUserDefaults::open(paths, PlistUserDefaults::standardDomain, clock);
    env.uuids = std::make_shared<RandomUuidSource>();
    env.workspace = workspace;
    env.bundles = std::make_shared<ApplicationBundleFileReader>();
    env.accessibility = accessibility;
    env.hotKeyCenter = std::make_shared<SimHotKeyCenter>(*mainQueue);
    env.eventTapFactory = std::make_shared<SimEventTaps>(/*keepHistory=*/false);
    env.notificationCenter = local;
    env.distributedNotificationCenter = program.sessionBus;
    env.urlOpener = std::make_shared<QtUrlOpener>();
    env.pasteboard = std::make_shared<QtPasteboard>();
    env.accessibilityElements = desktop;
    env.windowList = desktop;
    env.screens = screens;
    env.keyEventPoster = std::make_shared<SimKeyEventPoster>();
    env.processRunner = std::make_shared<SimProcessRunner>(desktop, realRunner);
    env.sleeper = std::make_shared<ThreadSleeper>();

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
    services.sampleMemory = [] { return sampleSystemMemory(); };
    services.launchInstallIfNeeded = [] { return false; };
    services.terminate = [] {
        // Queued, so that a request made before the loop runs still ends it.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    services.launchUptime = launchUptime;
    return program;
}

}  // namespace nuvek
