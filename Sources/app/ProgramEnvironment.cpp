#include "app/ProgramEnvironment.h"

#include <QApplication>
#include <QMetaObject>

#include <unistd.h>

#include <cstdlib>
#include "app/ProgramUpdater.h"
#include "app/TrayStatusBar.h"
#include "platform/linux/LocalNotificationCenter.h"
#include "platform/linux/PlistUserDefaults.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/linux/ProcProcessList.h"
#include "platform/linux/RandomUuidSource.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemMemorySample.h"
#include "platform/linux/ThreadSleeper.h"
#include "platform/posix/ApplicationBundleFileReader.h"
#include "platform/posix/BundleLocalization.h"
#include "platform/qt/DBusNotificationCenter.h"
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/QtPasteboard.h"
#include "platform/qt/QtScreens.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimEventTaps.h"
#include "platform/sim/SimHotKeyCenter.h"
#include "platform/sim/SimKeyEventPoster.h"
#include "platform/sim/SimProcessActivities.h"
#include "platform/sim/SimProcessRunner.h"
#include "platform/sim/SimWorkspace.h"
#include "shell/AppBundleLocation.h"
#include "shell/AppSelfInstaller.h"

#include "platform/linux/SystemThreadFactory.h"

namespace nuvek {

ProgramEnvironment ProgramEnvironment::make(const Paths& paths, double launchUptime,
                                            const LaunchOptions& options) {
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
    env.mainBundlePath = mainBundlePath(paths.executableFolder);
    env.defaults = PlistUserDefaults::open(paths, PlistUserDefaults::standardDomain, clock);
    env.uuids = std::make_shared<RandomUuidSource>();
    env.workspace = workspace;
    env.bundles =
        std::make_shared<ApplicationBundleFileReader>(preferredLanguages(processEnvironment()));
    env.accessibility = accessibility;
    env.hotKeyCenter = std::make_shared<SimHotKeyCenter>(*mainQueue);
    env.eventTapFactory = std::make_shared<SimEventTaps>(/*keepHistory=*/false);
    env.threads = std::make_shared<SystemThreadFactory>();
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
    env.updater = makeProgramUpdater(env, realRunner);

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
