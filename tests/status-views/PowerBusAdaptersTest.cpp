// The real keep-awake adapters against D-Bus services on a private session bus: a stand-in
// login1 manager that hands back one end of a pipe as its inhibitor lock, and a stand-in screen
// saver. The outer test runs this program again under dbus-run-session, where the inner tests
// run; the system bus is never touched.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/ProcessActivities.h"
#include "platform/qt/LogindProcessActivities.h"
#include "platform/qt/ScreenSaverPowerAssertions.h"
#include "support/RealParts.h"

namespace nuvek::test {

constexpr const char* insideVariable = "NUVEK_INSIDE_POWER_BUS";

// login1's manager as far as the lock goes: Inhibit records its arguments and answers with the
// read end of a new pipe, keeping the write end to see when every reader has closed it. While
// `refusing`, it answers with an access error as logind does for a caller it does not allow.
class FakeLoginManager final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

  public:
    struct Request {
        QString what, who, why, mode;
    };
    ~FakeLoginManager() override {
        for (const int end : writeEnds_) ::close(end);
    }
    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int lastWriteEnd() {
        std::lock_guard lock(mutex_);
        return writeEnds_.empty() ? -1 : writeEnds_.back();
    }
    void setRefusing(bool refusing) {
        std::lock_guard lock(mutex_);
        refusing_ = refusing;
    }

  public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        std::lock_guard lock(mutex_);
        requests_.push_back({what, who, why, mode});
        if (refusing_) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                           QStringLiteral("Permission denied"));
            return {};
        }
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return {};
        writeEnds_.push_back(ends[1]);
        QDBusUnixFileDescriptor readEnd(ends[0]);  // a copy of its own
        ::close(ends[0]);
        return readEnd;
    }

  private:
    std::mutex mutex_;  // guards the three below; calls arrive on the service thread
    std::vector<Request> requests_;
    std::vector<int> writeEnds_;
    bool refusing_ = false;
};

class FakeScreenSaver final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

  public:
    std::vector<QString> calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

  public Q_SLOTS:
    uint Inhibit(const QString& application, const QString& reason) {
        std::lock_guard lock(mutex_);
        calls_.push_back(QStringLiteral("Inhibit ") + application + QStringLiteral(" ") + reason);
        return 7;
    }
    void UnInhibit(uint cookie) {
        std::lock_guard lock(mutex_);
        calls_.push_back(QStringLiteral("UnInhibit ") + QString::number(cookie));
    }

  private:
    std::mutex mutex_;  // guards calls_
    std::vector<QString> calls_;
};

namespace {

// Spins the event loop until `done` holds, for at most `seconds`.
bool waitUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Whether every read end of the pipe behind `writeEnd` is closed.
bool readersGone(int writeEnd) {
    pollfd probe{writeEnd, POLLOUT, 0};
    return ::poll(&probe, 1, 0) == 1 && (probe.revents & POLLERR) != 0;
}

// The stand-in services run on a thread of their own, with a connection of their own: the
// adapters' calls block the main thread until they are answered.
class ServiceThread {
  public:
    ServiceThread() {
        thread_.start();
        logind_.moveToThread(&thread_);
        screenSaver_.moveToThread(&thread_);
        bus_ =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("services"));
    }
    ~ServiceThread() {
        QDBusConnection::disconnectFromBus(QStringLiteral("services"));
        thread_.quit();
        thread_.wait();
    }
    bool registerLogind() {
        return bus_.registerService(QStringLiteral("org.freedesktop.login1")) &&
               bus_.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind_,
                                   QDBusConnection::ExportAllSlots);
    }
    bool registerScreenSaver() {
        return bus_.registerService(QStringLiteral("org.freedesktop.ScreenSaver")) &&
               bus_.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver_,
                                   QDBusConnection::ExportAllSlots);
    }
    FakeLoginManager& logind() { return logind_; }
    FakeScreenSaver& screenSaver() { return screenSaver_; }

  private:
    QThread thread_;
    FakeLoginManager logind_;
    FakeScreenSaver screenSaver_;
    QDBusConnection bus_{QString()};
};

bool insidePrivateBus() {
    return std::getenv(insideVariable) != nullptr;
}

TEST(PowerBusAdaptersTest, RunTheScenariosOnAPrivateSessionBus) {
    if (insidePrivateBus()) GTEST_SKIP() << "already inside";
    const QString runner = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    if (runner.isEmpty()) {
        NUVEK_SKIP_WITHOUT_REAL_PART(
            "dbus-run-session is not installed (Debian package dbus-daemon)");
    }
    QProcess inner;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(insideVariable), QStringLiteral("1"));
    inner.setProcessEnvironment(environment);
    inner.setProcessChannelMode(QProcess::MergedChannels);
    inner.start(runner, {QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                         QStringLiteral("--gtest_filter=PowerBusInside.*")});
    ASSERT_TRUE(inner.waitForFinished(60000));
    const QByteArray output = inner.readAll();
    EXPECT_EQ(inner.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(inner.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 3 tests")) << output.constData();
}

class PowerBusInside : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!insidePrivateBus()) GTEST_SKIP() << "runs inside dbus-run-session only";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
    }
};

TEST_F(PowerBusInside, TheSleepLockAsksForIdleSleepAndIsReleasedByClosingItsDescriptor) {
    ServiceThread services;
    ASSERT_TRUE(services.registerLogind());
    int connects = 0;
    LogindProcessActivities activities([&connects] {
        ++connects;
        return QDBusConnection::sessionBus();
    });
    EXPECT_EQ(connects, 0);  // not at start-up

    auto activity = activities.begin(ProcessActivities::userInitiated, "云杉工坊：永不睡眠。");
    EXPECT_EQ(activity->failure(), std::nullopt);
    const auto requests = services.logind().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].what, QStringLiteral("idle:sleep"));
    EXPECT_EQ(requests[0].who, QStringLiteral("云杉工坊"));
    EXPECT_EQ(requests[0].why, QStringLiteral("云杉工坊：永不睡眠。"));
    EXPECT_EQ(requests[0].mode, QStringLiteral("block"));

    const int writeEnd = services.logind().lastWriteEnd();
    ASSERT_GE(writeEnd, 0);
    waitUntil([] { return false; }, 0.2);  // whatever copies the bus held in passing are gone
    EXPECT_FALSE(readersGone(writeEnd));   // the lock is held
    activity.reset();
    EXPECT_TRUE(waitUntil([&] { return readersGone(writeEnd); }));

    // Activities that do not keep the system awake ask logind for nothing.
    auto displayOnly = activities.begin(ProcessActivities::idleDisplaySleepDisabled, "屏幕");
    EXPECT_EQ(displayOnly->failure(), std::nullopt);
    EXPECT_EQ(services.logind().requests().size(), 1u);
    EXPECT_EQ(activities.begin(ProcessActivities::userInitiated, "again")->failure(), std::nullopt);
    EXPECT_EQ(connects, 1);
}

TEST_F(PowerBusInside, ARefusedOrUnreachableLockSaysWhy) {
    ServiceThread services;
    ASSERT_TRUE(services.registerLogind());
    services.logind().setRefusing(true);
    LogindProcessActivities activities([] { return QDBusConnection::sessionBus(); });
    const auto refused = activities.begin(ProcessActivities::userInitiated, "云杉工坊：永不睡眠。");
    EXPECT_EQ(refused->failure(), "systemd-logind 拒绝了睡眠锁：Permission denied");

    LogindProcessActivities noBus(
        [] { return QDBusConnection(QStringLiteral("never-connected")); });
    EXPECT_EQ(noBus.begin(ProcessActivities::userInitiated, "x")->failure(),
              "无法连接系统总线，找不到 systemd-logind");
    LogindProcessActivities nobodyThere([] { return QDBusConnection::sessionBus(); },
                                        QStringLiteral("org.freedesktop.nobody"));
    const auto missing = nobodyThere.begin(ProcessActivities::userInitiated, "x")->failure();
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->starts_with("systemd-logind 拒绝了睡眠锁：")) << *missing;
}

TEST_F(PowerBusInside, TheScreenSaverIsInhibitedOnceAndUnInhibitedAtRelease) {
    ScreenSaverPowerAssertions absent(QDBusConnection::sessionBus());
    EXPECT_EQ(absent.declareUserActivity("云杉工坊：不锁屏 / 不进屏保。", 0), std::nullopt);

    ServiceThread services;
    ASSERT_TRUE(services.registerScreenSaver());
    ScreenSaverPowerAssertions assertions(QDBusConnection::sessionBus());
    EXPECT_EQ(assertions.declareUserActivity("云杉工坊：不锁屏 / 不进屏保。", 0), 7u);
    EXPECT_EQ(assertions.declareUserActivity("云杉工坊：不锁屏 / 不进屏保。", 7), 7u);
    assertions.release(7);
    assertions.release(7);  // once only
    EXPECT_EQ(
        services.screenSaver().calls(),
        (std::vector<QString>{QStringLiteral("Inhibit 云杉工坊 云杉工坊：不锁屏 / 不进屏保。"),
                              QStringLiteral("UnInhibit 7")}));
}

}  // namespace
}  // namespace nuvek::test

#include "PowerBusAdaptersTest.moc"
