#include "app/ProcessEntry.h"

#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QThread>

#include <cstddef>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppModel.h"
#include "app/AppDelegate.h"
#include "app/BuiltInBundleVerifier.h"
#include "app/HeldQtMessages.h"
#include "app/ProgramEnvironment.h"
#include "app/StartupWarmUp.h"
#include "app/TerminationSignals.h"
#include "platform/Environment.h"
#include "platform/FileIO.h"
#include "platform/MainQueue.h"
#include "platform/linux/PosixProcessRunner.h"
#include "platform/linux/StartupHeap.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/SystemPaths.h"
#include "platform/posix/SingleInstanceLock.h"
#include "platform/qt/DBusNotificationCenter.h"
#include "platform/qt/SessionBusInstance.h"
#include "plugins/CapsEntryKeyImporting.h"
#include "shell/AppDiagnostics.h"
#include "shell/CapsEntryKeyImportCommand.h"
#include "shell/LaunchOptions.h"
#include "shell/NotificationNames.h"
#include "shell/VerifyBundleCommand.h"
#include "ui/Theme.h"

namespace nuvek {

namespace {

// About what the start-up takes from the allocator while it builds the main window, and what the
// window's layout and first frame take after it, backing store included.
constexpr std::size_t startupHeapEarlyBytes = std::size_t(2) << 20;
constexpr std::size_t startupHeapLateBytes = std::size_t(6) << 20;
// Long after the first frame.
constexpr double startupHeapSettleDelay = 3;

std::filesystem::path dataFolder(const Paths& paths) {
    return paths.applicationSupport / "nuvek-hotkeys";
}

// Asks the running instance to show its window. The round trip after the signal makes sure the
// signal has left before this process exits.
void askRunningInstanceToShowWindow(QDBusConnection bus) {
    DBusNotificationCenter(bus).post(std::string(NotificationNames::showWindow));
    if (bus.isConnected() && bus.interface())
        bus.interface()->isServiceRegistered(bus.baseService());
}

// The program's one connection to the session bus and what it said of a running copy.
struct SessionBusAnswer {
    QDBusConnection bus;
    std::optional<pid_t> otherInstance;
};

// The daemon's round trips (connection, hello, the owner of the name) take several milliseconds
// of waiting, which the start-up spends on its application object instead. libdbus reads the
// address with getenv on Qt's bus thread, while the application object's X11 connection unsets
// DESKTOP_STARTUP_ID: glibc's getenv can then miss an entry. So the address is read here, before
// any other thread runs, and handed to the connection; without one, libdbus's own default is
// asked at once, on this thread.
std::future<SessionBusAnswer> askSessionBusForOtherInstance(const EnvironmentLookup& environment) {
    // Qt's main thread is the first thread that meets Qt: this one, not the one asking.
    (void)QThread::currentThread();
    const auto answer = [](QDBusConnection bus) {
        std::optional<pid_t> other = SessionBusInstance(bus).otherInstance(::getpid());
        return SessionBusAnswer{std::move(bus), other};
    };
    const std::optional<std::string> address = environment("DBUS_SESSION_BUS_ADDRESS");
    if (!address) {
        std::promise<SessionBusAnswer> now;
        now.set_value(answer(QDBusConnection::sessionBus()));
        return now.get_future();
    }
    return std::async(std::launch::async, [answer, address = QString::fromStdString(*address)] {
        return answer(QDBusConnection::connectToBus(address, QStringLiteral("nuvek-session-bus")));
    });
}

// From here on a starting copy finds this one on the session bus; without the name it learns of
// this one only from the instance lock. The daemon's answer is waited for off the main thread,
// which meanwhile paints the first frame.
std::future<void> claimBusName(QDBusConnection bus) {
    return std::async(std::launch::async, [bus = std::move(bus)] {
        if (!SessionBusInstance(bus).claim()) {
            AppDiagnostics::log("session_bus_instance_unclaimed",
                                {{"name", std::string(SessionBusInstance::serviceName)}});
        }
    });
}

int runApplication(QApplication& application, std::shared_ptr<MainQueue>& mainQueue,
                   const LaunchOptions& options, const Paths& paths, double launchUptime,
                   const QDBusConnection& sessionBus, StartupHeap& heap) {
    // Closing a window only hides it; the application lives on in the status bar.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setFont(Theme::bodyFont());
    StartupWarmUp warmUp;

    ProgramEnvironment program = ProgramEnvironment::make(paths, launchUptime, options, sessionBus);
    mainQueue = program.model.mainQueue;
    AppDiagnostics::configure(AppDiagnosticsConfig{program.model.defaults, program.model.clock,
                                                   paths, processEnvironment(), nullptr,
                                                   program.model.threads});
    if (!program.sessionBus->isConnected()) {
        AppDiagnostics::log("distributed_notifications_unavailable",
                            {{"reason", program.sessionBus->unavailableReason()}});
    }

    AppModel model(program.model);
    model.start();
    program.announceDesktop(model);
    program.delegate.beforeFirstShow = [&heap] { heap.releaseLate(); };
    AppDelegate delegate(model, program.delegate);

    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });
    QObject::connect(&application, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             delegate.applicationDidBecomeActive();
                         } else {
                             delegate.applicationDidResignActive();
                         }
                     });
    TerminationSignals terminationSignals([] { QCoreApplication::quit(); });

    heap.releaseEarly();
    program.model.mainQueue->after(startupHeapSettleDelay, [] { StartupHeap::settle(); });
    delegate.applicationDidFinishLaunching();
    delegate.bootstrapIfNeeded();
    std::future<void> claimed = claimBusName(sessionBus);
    program.model.mainQueue->async([&delegate] { delegate.showWindowAfterLaunch(); });

    const int code = runEventLoop();
    claimed.wait();
    AppDiagnostics::reset();
    return code;
}

}  // namespace

int runProcess(int argc, char** argv) {
    const LaunchOptions options =
        LaunchOptions::parse(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    // Run by the installer scripts before they let a copied bundle start: no Qt object, no
    // files of the user, only the answer.
    if (options.verifyBundle) {
        return runVerifyBundleCommand(*builtInBundleVerifier(), *options.verifyBundle, std::cerr);
    }
    const Paths paths = systemPaths();

    if (options.importCapsEntryKey) {
        // No Qt object and no display: the Karabiner rule, karabiner_cli, the two streams.
        return CapsEntryKeyImportCommand::run(
            dataFolder(paths), capsEntryKeyImporter(paths, std::make_shared<PosixProcessRunner>()),
            std::cout, std::cerr);
    }

    const double launchUptime = SystemClock().uptime();
    // Written beside the instance checks and the application object; the window's memory.
    StartupHeap heap(startupHeapEarlyBytes, startupHeapLateBytes);
    std::future<SessionBusAnswer> asked = askSessionBusForOtherInstance(processEnvironment());
    // Outlives the application object (see runEventLoop).
    std::shared_ptr<MainQueue> mainQueue;
    HeldQtMessages qtMessages;
    QApplication application(argc, argv);
    // A copy under another home on the same bus ends before it reads or writes a file of its own.
    const SessionBusAnswer answer = asked.get();
    if (answer.otherInstance) {
        askRunningInstanceToShowWindow(answer.bus);
        return 0;
    }

    // The lock file's folder first: when it cannot be made, its own reason is the one to tell.
    if (Status created = createFolders(dataFolder(paths)); !created) {
        std::cerr << "nuvek-hotkeys: " << created.error().description << '\n';
        return 1;
    }
    SingleInstanceLock lock(dataFolder(paths) / "app.lock");
    switch (lock.outcome()) {
        case SingleInstanceLock::Outcome::acquired:
            break;
        case SingleInstanceLock::Outcome::heldElsewhere:
            askRunningInstanceToShowWindow(answer.bus);
            return 0;
        case SingleInstanceLock::Outcome::failed:
            // Not another instance: say why instead of quietly doing nothing.
            std::cerr << "nuvek-hotkeys: " << lock.errorText() << '\n';
            return 1;
    }
    qtMessages.release();
    return runApplication(application, mainQueue, options, paths, launchUptime, answer.bus, heap);
}

}  // namespace nuvek
