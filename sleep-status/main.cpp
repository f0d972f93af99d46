// nuvek-sleep-status: the keep-awake state of nuvek-hotkeys as one tray item. No window, no
// arguments, no files; it ends with its parent.

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/TerminationSignals.h"
#include "app/TrayStatusBar.h"
#include "platform/linux/RunningProcessActivator.h"
#include "platform/linux/SignalProcessProbe.h"
#include "platform/qt/DBusNotificationCenter.h"
#include "platform/qt/QtMainQueue.h"
#include "shell/HelperProgram.h"
#include "sleep-status/ParentProcessId.h"
#include "sleep-status/SleepStatusItemApp.h"
#include "sleep-status/SleepStatusTitleOutlines.h"

namespace {

std::optional<std::string_view> environmentValue(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return std::string_view(value);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace nuvek;
    // Outlives the application object (see runEventLoop).
    std::shared_ptr<QtMainQueue> mainQueue;
    QApplication application(argc, argv);
    // It has no window to close; only its parent check, its parent or a signal end it.
    QApplication::setQuitOnLastWindowClosed(false);

    mainQueue = std::make_shared<QtMainQueue>();
    // Without a session bus nothing arrives: the item keeps its initial state.
    auto notifications = DBusNotificationCenter::connectToSessionBus();
    auto probe = std::make_shared<SignalProcessProbe>();
    // Without a tray the item is simply not seen; the helper still follows its parent.
    SleepStatusItemApp app(
        parentProcessId(environmentValue(HelperProgram::parentPidVariable)),
        SleepStatusItemApp::Services{mainQueue, notifications,
                                     std::make_shared<TrayStatusBar>(sleepStatusTitleOutlines()),
                                     probe, std::make_shared<RunningProcessActivator>(probe),
                                     [] { QCoreApplication::quit(); }});
    QObject::connect(&application, &QCoreApplication::aboutToQuit,
                     [&app] { app.applicationWillTerminate(); });
    TerminationSignals terminationSignals([] { QCoreApplication::quit(); });

    app.applicationDidFinishLaunching();
    return runEventLoop();
}
