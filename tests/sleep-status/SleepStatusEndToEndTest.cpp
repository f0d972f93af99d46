// Both real programs on the session bus of the outer run (SleepStatusBusTest.cpp): the main
// program starts the helper from its own folder, ends stale copies, answers the helper's request
// and takes the helper down with it, however it ends.

#include <gtest/gtest.h>

#include <signal.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/qt/DBusNotificationCenter.h"
#include "shell/NotificationNames.h"
#include "support/RealParts.h"
#include "support/TemporaryFolder.h"
#include "support/app/ProgramProcess.h"

namespace nuvek::test {
namespace {

// Reads up to the end of the stream without asking for a size, since files under /proc report a
// size of 0. A file that cannot be opened gives an empty string, so a log can be polled before it
// exists.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// NAME=value entries of a process's environment.
std::map<std::string, std::string> environmentOf(pid_t pid) {
    // The entries are separated by NUL bytes. For "A=1\0B=2\0" the first entry ends at 3, the next
    // starts at 4 and ends at 7, and start becomes 8, the size, which ends the loop.
    const std::string all = readAll("/proc/" + std::to_string(pid) + "/environ");
    std::map<std::string, std::string> entries;
    std::size_t start = 0;
    while (start < all.size()) {
        const auto end = all.find('\0', start);
        // Without a closing NUL, end is npos; the count is then huge and substr stops at the end
        // of the text.
        const std::string entry = all.substr(start, end - start);
        // Split at the first equals sign, so a value that contains one stays whole.
        if (const auto equals = entry.find('='); equals != std::string::npos) {
            entries[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return entries;
}

// A private X server on the first free display from :90 on; none when it cannot start.
std::unique_ptr<ProgramProcess> startXServer(std::string& display) {
    const auto xvfb = onPath("Xvfb");
    if (!xvfb) return nullptr;
    // The process id shifts the starting number so that runs side by side tend to try different
    // displays: process 1234 starts at 90 + 34 = 124.
    for (int number = 90 + ::getpid() % 50; number < 190; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        // Either a socket or a lock file marks the display as taken.
        if (std::filesystem::exists(socket) ||
            std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
            continue;
        }
        ProcessRequest request;
        request.executable = xvfb->string();
        request.arguments = {
            ":" + std::to_string(number), "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
        request.discardOutput = true;
        auto server = std::make_unique<ProgramProcess>(request);
        // A program that cannot be started at all would fail for the other numbers too, so the
        // search ends here.
        if (!server->start()) return nullptr;
        // The socket alone proves nothing: another server may have taken the number since the
        // check above, and then ours ends. Only a socket with our server still running counts;
        // otherwise the next number is tried.
        if (waitUntil([&] { return server->ended() || std::filesystem::exists(socket); }, 10) &&
            !server->ended()) {
            display = ":" + std::to_string(number);
            return server;
        }
    }
    return nullptr;
}

// The desktop's status-notifier watcher, as far as Qt's tray needs it: it is there, and it
// takes the items' registrations.
class StatusNotifierWatcher final : public QDBusVirtualObject {
  public:
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg type=\"s\" direction=\"in\"/>"
            "</method><property name=\"IsStatusNotifierHostRegistered\" type=\"b\" "
            "access=\"read\"/></interface>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // A desktop's tray is there: the one property Qt asks about.
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            // The reply to a property read is a variant, hence the QDBusVariant around the value.
            // The requested name is not looked at.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(true))));
            return true;
        }
        if (message.member() != QLatin1String("RegisterStatusNotifierItem") ||
            message.arguments().isEmpty()) {
            // False tells Qt that the message was not handled, and Qt answers the caller with an
            // error.
            return false;
        }
        items.push_back(message.arguments().front().toString().toStdString());
        connection.send(message.createReply());
        return true;
    }
    std::vector<std::string> items;  // the items' connections on the bus
};

// The tooltip text a status-notifier item publishes (title and subtitle of its ToolTip).
std::string trayToolTip(const std::string& service) {
    QDBusMessage get =
        QDBusMessage::createMethodCall(QString::fromStdString(service), "/StatusNotifierItem",
                                       "org.freedesktop.DBus.Properties", "Get");
    get << QString("org.kde.StatusNotifierItem") << QString("ToolTip");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get);
    // A failed read gives "?", which equals no expected tooltip, so a caller can simply poll
    // again.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return "?";
    // Two layers come off here: the variant that the property read returns, then the structure
    // inside it, which stays a QDBusArgument to be taken apart by hand.
    const QDBusArgument tip =
        reply.arguments().front().value<QDBusVariant>().variant().value<QDBusArgument>();
    QString icon, title, subtitle;
    // The structure holds an icon name, a list of pictures (width, height, bytes), a title and a
    // subtitle. It can only be read front to back, so the pictures are read and dropped to reach
    // the texts.
    tip.beginStructure();
    tip >> icon;
    tip.beginArray();
    while (!tip.atEnd()) {
        int width = 0, height = 0;
        QByteArray pixels;
        tip.beginStructure();
        tip >> width >> height >> pixels;
        tip.endStructure();
    }
    tip.endArray();
    tip >> title >> subtitle;
    tip.endStructure();
    return (title + subtitle).toStdString();
}

// Gives each test a home folder of its own with the sleep item switched on, and starts the real
// programs against it. The tests follow what the programs do through the events log, read from
// logOffset on.
class SleepStatusEndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("NUVEK_SLEEP_STATUS_INSIDE_BUS")) {
            GTEST_SKIP() << "runs inside dbus-run-session only";
        }
        for (const char* program : {"nuvek-hotkeys", "nuvek-sleep-status"}) {
            if (!std::filesystem::exists(builtProgram(program))) {
                GTEST_SKIP() << program << " is not built at " << builtProgram(program);
            }
        }
        // The user has switched the sleep item on.
        const auto preferences = home() / "Library" / "Preferences";
        std::filesystem::create_directories(preferences);
        // The stream is a temporary that closes at the end of this statement, so the preferences
        // are complete on disk before a program starts.
        std::ofstream(preferences / "cn.vorn.nuvek.hotkeys.plist")
            << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>sleepStatusItemVisibleV1</key>
	<true/>
</dict>
</plist>
)";
    }

    std::filesystem::path home() const { return folder.path() / "home"; }
    std::string eventsLog() const {
        return readAll(home() / "Library" / "Logs" / "nuvek-hotkeys" / "events.log");
    }
    ProcessRequest programRequest(const std::string& name) const {
        ProcessRequest request;
        request.executable = builtProgram(name).string();
        request.extraEnvironment = {{"HOME", home().string()},
                                    {"NUVEK_DIAGNOSTICS", "1"},
                                    {"QT_QPA_PLATFORM", "offscreen"}};
        return request;
    }
    // Starts the main program and returns the helper it started (0 when it started none).
    pid_t startMainProgram(ProgramProcess& main) {
        if (!main.start()) {
            ADD_FAILURE() << main.error;
            return 0;
        }
        const std::string started = " sleep_status_helper_started name=nuvek-sleep-status pid=";
        std::size_t at = std::string::npos;
        std::string log;
        waitUntil([&] {
            log = eventsLog();
            // Searching from logOffset skips a helper start that was already returned.
            at = log.find(started, logOffset);
            return at != std::string::npos || main.ended();
        });
        if (at == std::string::npos) {
            ADD_FAILURE() << "no helper started; log:\n"
                          << log << "\nstderr:\n"
                          << main.result().standardError;
            return 0;
        }
        // The offset now stands right after "pid=", where stol reads the digits and stops at the
        // first other character. It also makes logShows look only at what was logged after this
        // start.
        logOffset = at + started.size();
        return static_cast<pid_t>(std::stol(log.substr(logOffset)));
    }
    bool logShows(const std::string& text) const {
        return eventsLog().find(text, logOffset) != std::string::npos;
    }

    // The programs are locals of the test bodies and are destroyed before the fixture's members,
    // so their home folder outlasts them.
    TemporaryFolder folder;
    std::size_t logOffset = 0;
};

TEST_F(SleepStatusEndToEndTest, TheMainProgramRunsTheHelperAndAKilledOneTakesItDown) {
    // A copy left by an earlier run, started without a parent: it would run forever.
    ProgramProcess stale(programRequest("nuvek-sleep-status"));
    // The stale copy must be running before the main program starts, as that is the copy it has to
    // end.
    ASSERT_TRUE(stale.start()) << stale.error;
    ProgramProcess main(programRequest("nuvek-hotkeys"));
    const pid_t helper = startMainProgram(main);
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(waitUntil([&] { return stale.ended(); }, 10)) << "the stale copy still runs";

    // The pid comes from a log line; its executable shows that it really is the built helper.
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(helper) + "/exe"),
              builtProgram("nuvek-sleep-status"));
    EXPECT_EQ(environmentOf(helper)["NUVEK_PARENT_PID"], std::to_string(main.pid()));

    // Any program of the user may ask for the sleep panel.
    DBusNotificationCenter(QDBusConnection::sessionBus())
        .post(std::string(NotificationNames::showSleepManagement));
    EXPECT_TRUE(waitUntil([&] { return logShows(" sleep_status_item_open_sleep_management "); }))
        << eventsLog();

    // A helper that had already ended by itself would make the wait below pass without showing
    // anything.
    ASSERT_FALSE(processHasEnded(helper));
    const auto killed = std::chrono::steady_clock::now();
    // SIGKILL cannot be caught, so the main program gets no chance to stop its helper: the helper
    // has to notice the loss itself.
    ASSERT_TRUE(main.endWith(SIGKILL));
    EXPECT_TRUE(waitUntil([&] { return processHasEnded(helper); }, 10.0))
        << "the helper outlived its parent by 10 s";
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - killed;
    // The time is only recorded; the limit that is checked is the 10 seconds of the wait.
    RecordProperty("helper_exit_seconds_after_parent_killed", std::to_string(took.count()));
}

TEST_F(SleepStatusEndToEndTest, AMainProgramThatQuitsEndsItsHelper) {
    ProgramProcess main(programRequest("nuvek-hotkeys"));
    const pid_t helper = startMainProgram(main);
    ASSERT_GT(helper, 0);
    // Unlike SIGKILL, SIGTERM can be handled, and the status 0 below asks for an orderly exit.
    ASSERT_TRUE(main.endWith(SIGTERM));
    EXPECT_EQ(main.result().terminationStatus, 0) << main.result().standardError;
    EXPECT_TRUE(waitUntil([&] { return processHasEnded(helper); }, 10.0));
}

// Where Qt can publish tray items over the session bus (the xcb platform, with a watcher on the
// bus), the helper's item is one the desktop can show: its tooltip is the parent's state, and
// activating it asks the main program for the sleep panel.
TEST_F(SleepStatusEndToEndTest, TheTrayItemShowsTheParentsStateAndOpensTheSleepPanel) {
    std::string display;
    // Declared before the main program, so the display is destroyed after the program that draws
    // on it.
    const auto xServer = startXServer(display);
    if (!xServer) {
        NUVEK_SKIP_WITHOUT_REAL_PART(
            "Xvfb could not start: the tray over the session bus is left out");
    }
    StatusNotifierWatcher watcher;
    QDBusConnection watcherBus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "status-notifier-watcher");
    // The object comes before the name: once a program can find the service, its calls have
    // something to answer them.
    ASSERT_TRUE(watcherBus.registerVirtualObject("/StatusNotifierWatcher", &watcher));
    ASSERT_TRUE(watcherBus.registerService("org.kde.StatusNotifierWatcher"));

    ProcessRequest request = programRequest("nuvek-hotkeys");
    request.extraEnvironment["QT_QPA_PLATFORM"] = "xcb";
    request.extraEnvironment["DISPLAY"] = display;
    ProgramProcess main(request);
    const pid_t helper = startMainProgram(main);
    ASSERT_GT(helper, 0);
    std::string item;
    QDBusConnectionInterface* daemon = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(waitUntil([&] {
        for (const std::string& registered : watcher.items) {
            // Any program on the bus can register an item here, so the bus daemon is asked which
            // process owns the connection, and only the helper's is taken.
            if (daemon->servicePid(QString::fromStdString(registered)).value() ==
                static_cast<uint>(helper)) {
                item = registered;
            }
        }
        return !item.empty();
    })) << "the helper registered no tray item";

    const std::string off = "睡眠：未开启，系统按默认规则休眠";
    EXPECT_TRUE(waitUntil([&] { return trayToolTip(item) == off; })) << trayToolTip(item);
    // Another program's claim does not reach the item.
    DBusNotificationCenter(QDBusConnection::sessionBus())
        .post(std::string(NotificationNames::sleepStatusStateChanged),
              {{"active", std::string("true")}, {"status", std::string("伪造")}});
    // An ignored message leaves nothing to wait for. The condition is never true, so this lets the
    // full half second pass before the tooltip is compared.
    waitUntil([] { return false; }, 0.5);
    EXPECT_EQ(trayToolTip(item), off);

    QDBusMessage activate =
        QDBusMessage::createMethodCall(QString::fromStdString(item), "/StatusNotifierItem",
                                       "org.kde.StatusNotifierItem", "Activate");
    // Activate takes a screen position as two integers.
    activate << 0 << 0;
    QDBusConnection::sessionBus().call(activate);
    EXPECT_TRUE(waitUntil([&] { return logShows(" sleep_status_item_open_sleep_management "); }))
        << eventsLog();
    main.endWith(SIGTERM);
    watcherBus.unregisterService("org.kde.StatusNotifierWatcher");
}

}  // namespace
}  // namespace nuvek::test
