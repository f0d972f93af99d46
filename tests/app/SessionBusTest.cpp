// Cross-process notifications and the running program, on a session bus of their own: the
// outer test runs this program again under dbus-run-session, where the inner tests run.

#include <gtest/gtest.h>
#include <algorithm>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/linux/PosixProcessRunner.h"
#include "platform/posix/SingleInstanceLock.h"
#include "platform/qt/DBusNotificationCenter.h"
#include "support/RealParts.h"
#include "support/TemporaryFolder.h"
#include "support/app/ProgramProcess.h"

namespace nuvek::test {
namespace {

// The presence of this variable tells the two runs of the test program apart. Without it, the
// outer test starts the same executable again on a private bus with the variable set; with it, the
// outer test skips itself and the SessionBusTest cases run. Most of those start the real program
// through ProgramRun, with a home in a temporary folder, and judge it by its exit status, its
// events log and what appears on the bus.
constexpr const char* insideVariable = "NUVEK_INSIDE_SESSION_BUS";

// The program, built beside the tests.
std::filesystem::path programPath() {
    // Goes up from the folder of the test executable to its parent: tests in build/tests look for
    // build/nuvek-hotkeys.
    return selfExecutable().parent_path().parent_path() / "nuvek-hotkeys";
}

bool insideSessionBus() {
    // Only presence counts, so a variable set to empty text also means inside.
    return std::getenv(insideVariable) != nullptr;
}

std::string readFile(const std::filesystem::path& path) {
    return readTextFile(path);
}

// One run of the program in a sandboxed home.
class ProgramRun {
  public:
    ProgramRun(const std::filesystem::path& home, std::map<std::string, std::string> extra = {}) {
        request_.executable = programPath().string();
        request_.extraEnvironment = {
            {"HOME", home.string()}, {"NUVEK_DIAGNOSTICS", "1"}, {"QT_QPA_PLATFORM", "offscreen"}};
        // The extra variables are applied last, so a test can override the defaults above as well
        // as add to them.
        for (auto& [name, value] : extra) request_.extraEnvironment[name] = value;
    }

    // Runs it to its end.
    Expected<ProcessResult> run(double limit = 60) { return runner_.run(request_, limit); }

    // Starts it and keeps it running.
    void start() {
        // The callback holds the shared state and not this object, so it can still write its
        // result if it comes after the ProgramRun is gone.
        auto state = state_;
        auto started = runner_.start(request_, [state](ProcessResult result) {
            std::lock_guard lock(state->mutex);
            // The result and the flag change under one lock, so whoever sees ended() as true also
            // gets the complete result.
            state->result = std::move(result);
            state->ended = true;
        });
        // A failed assertion leaves only this method. pid_ then stays 0 and terminate() has
        // nothing to do.
        ASSERT_TRUE(started) << started.error().description;
        pid_ = *started;
    }
    bool ended() const {
        std::lock_guard lock(state_->mutex);
        return state_->ended;
    }
    // Returns a copy taken under the lock; before the program has ended it is an empty result.
    ProcessResult result() const {
        std::lock_guard lock(state_->mutex);
        return state_->result;
    }
    // Ends it as logging out would, and waits for its orderly exit.
    void terminate() {
        // Without a started program pid_ is 0, and kill() with 0 would signal the whole process
        // group of the tests.
        if (pid_ <= 0) return;
        // A program that has ended gets no signal, since its pid may already belong to another
        // process.
        if (!ended()) ::kill(pid_, SIGTERM);
        waitUntil([this] { return ended(); });
    }
    // A test that stops at a failed assertion still ends its program here; after an explicit
    // terminate() this finds the program ended and sends nothing.
    ~ProgramRun() { terminate(); }

  private:
    struct State {
        mutable std::mutex mutex;  // guards everything below
        bool ended = false;
        ProcessResult result;
    };
    PosixProcessRunner runner_;
    ProcessRequest request_;
    // Shared with the exit callback, which may run on another thread.
    std::shared_ptr<State> state_ = std::make_shared<State>();
    pid_t pid_ = 0;
};

class SessionBusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp() keeps the test body from running, so in an ordinary run these cases
        // start nothing.
        if (!insideSessionBus()) GTEST_SKIP() << "runs inside dbus-run-session only";
        if (!std::filesystem::exists(programPath())) {
            GTEST_SKIP() << "nuvek-hotkeys is not built at " << programPath();
        }
    }
    std::filesystem::path home() const { return folder.path() / "home"; }
    std::filesystem::path dataFolder() const {
        return home() / "Library" / "Application Support" / "nuvek-hotkeys";
    }
    std::string eventsLog() const {
        return readFile(home() / "Library" / "Logs" / "nuvek-hotkeys" / "events.log");
    }
    TemporaryFolder folder;
};

TEST(EndToEndTest, RunsTheSessionBusScenarios) {
    if (insideSessionBus()) GTEST_SKIP() << "already inside";
    // The filter names only the inner cases, so the second run does not go through the rest of the
    // tests again.
    const auto result = runSelfOnPrivateSessionBus(insideVariable, "SessionBusTest.*");
    // Two outcomes are kept apart: an empty result means there is no dbus-run-session to use,
    // while a result holding an error, checked below, is a real failure.
    if (!result) {
        NUVEK_SKIP_WITHOUT_REAL_PART(
            "dbus-run-session is not installed (Debian package dbus-daemon): the end-to-end runs "
            "of the program are left out");
    }
    const auto& run = *result;
    ASSERT_TRUE(run) << run.error().description;
    // The inner output goes into the message because the failures of the inner cases are reported
    // only there.
    EXPECT_EQ(run->terminationStatus, 0) << run->standardOutput << run->standardError;
    EXPECT_NE(run->standardOutput.find("[  PASSED  ]"), std::string::npos) << run->standardOutput;
}

TEST_F(SessionBusTest, NotificationsReachOtherConnectionsAsTextMaps) {
    // The sender has a connection of its own, so the notification travels through the bus daemon
    // and is not handed over within one connection.
    DBusNotificationCenter receiver(QDBusConnection::sessionBus());
    DBusNotificationCenter sender(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "nuvek-test-sender"));
    ASSERT_TRUE(receiver.isConnected());
    std::vector<Notification> received;
    std::optional<pid_t> senderPid;
    ObserverToken token = receiver.addObserverWithSender(
        "cn.vorn.nuvek.hotkeys.sleepStatusStateChanged",
        [&](const Notification& notification, std::optional<pid_t> pid) {
            received.push_back(notification);
            senderPid = pid;
        });
    // A signal of the same name with another argument is not one of ours.
    QDBusMessage odd = QDBusMessage::createSignal("/cn/vorn/nuvek/hotkeys", "cn.vorn.nuvek.hotkeys",
                                                  "sleepStatusStateChanged");
    odd << QString("not a map");
    QDBusConnection::sessionBus().send(odd);
    sender.post("cn.vorn.nuvek.hotkeys.sleepStatusStateChanged",
                {{"active", std::string("true")},
                 {"status", std::string("剩余 29 分钟")},
                 {"volume", 42.5},
                 {"flag", false}});
    ASSERT_TRUE(waitUntil([&] { return !received.empty(); }));
    // One entry shows that the signal with plain text as its argument was dropped and only the map
    // came through.
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].name, "cn.vorn.nuvek.hotkeys.sleepStatusStateChanged");
    // All values arrive as text, whatever they were sent as: 42.5 becomes "42.5" and false becomes
    // "false".
    EXPECT_EQ(received[0].userInfo, (UserInfo{{"active", std::string("true")},
                                              {"status", std::string("剩余 29 分钟")},
                                              {"volume", std::string("42.5")},
                                              {"flag", std::string("false")}}));
    // Both connections belong to this process, so the sender's pid must be our own.
    EXPECT_EQ(senderPid, ::getpid());

    token.remove();
    sender.post("cn.vorn.nuvek.hotkeys.sleepStatusStateChanged");
    sender.post("cn.vorn.nuvek.hotkeys.showWindow");
    // Something that must not happen cannot be waited for, so the condition is never true and this
    // simply gives both posts 0.3 seconds to arrive. One has a removed observer, the other a name
    // that was not observed.
    waitUntil([] { return false; }, 0.3);
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(SessionBusTest, ASecondInstanceAsksTheFirstToShowItsWindowAndExits) {
    ProgramRun first(home());
    first.start();
    QDBusConnectionInterface* daemon = QDBusConnection::sessionBus().interface();
    // Waits for the bus name, but also stops when the program ends, so a failed start is reported
    // at once with its error output.
    ASSERT_TRUE(waitUntil([&] {
        return first.ended() || daemon->isServiceRegistered("cn.vorn.nuvek.hotkeys").value();
    })) << "the first instance never came up";
    ASSERT_FALSE(first.ended()) << first.result().standardError;

    struct stat info {};
    ASSERT_EQ(::stat((dataFolder() / "app.lock").c_str(), &info), 0);
    // The mask leaves the permission bits: only the owner may read and write the lock file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The log's writer gathers lines for a moment before it writes them.
    const auto events = {" status_item_volume_started ", " sleep_status_item_visibility ",
                         " network_speed_status_item_visibility ", " main_window_shown "};
    std::string log;
    // The outcome of the wait is ignored on purpose; the loop below checks each event again and
    // names the one that is missing.
    waitUntil([&] {
        log = eventsLog();
        return std::all_of(events.begin(), events.end(),
                           [&](const char* event) { return log.find(event) != std::string::npos; });
    });
    for (const char* event : events) {
        EXPECT_NE(log.find(event), std::string::npos) << event << " missing in\n" << log;
    }
    EXPECT_EQ(log.find("distributed_notifications_unavailable"), std::string::npos) << log;

    const auto showRequests = [&] {
        const std::string text = eventsLog();
        const std::string line =
            "distributed_notification_received name=cn.vorn.nuvek.hotkeys.showWindow";
        std::size_t count = 0;
        // Counts each occurrence by searching on from one character after the last match.
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++count;
        }
        return count;
    };
    // run() returns only when the second copy has ended, so its exit status is final. The first
    // copy's log may lag behind, hence the wait below.
    const auto second = ProgramRun(home()).run();
    ASSERT_TRUE(second) << second.error().description;
    EXPECT_EQ(second->terminationStatus, 0) << second->standardError;
    EXPECT_TRUE(waitUntil([&] { return showRequests() == 1; })) << eventsLog();

    // Under another home the lock is free: the bus's answer alone ends it, before anything of
    // that home is read or written.
    const auto otherHome = folder.path() / "other-home";
    const auto third = ProgramRun(otherHome).run();
    ASSERT_TRUE(third) << third.error().description;
    EXPECT_EQ(third->terminationStatus, 0) << third->standardError;
    // The second request comes on top of the first, so the count must now be two.
    EXPECT_TRUE(waitUntil([&] { return showRequests() == 2; })) << eventsLog();
    EXPECT_FALSE(std::filesystem::exists(otherHome));

    // Ended explicitly rather than by the destructor, so that the exit status can still be
    // checked.
    first.terminate();
    EXPECT_EQ(first.result().terminationStatus, 0) << first.result().standardError;
}

TEST_F(SessionBusTest, ALockHeldElsewhereEndsTheStartQuietlyAndABrokenOneLoudly) {
    std::filesystem::create_directories(dataFolder());
    {
        // The test process itself holds the lock until the end of this block. The started copy
        // must then exit with status 0 although no other copy of the program is running.
        SingleInstanceLock held(dataFolder() / "app.lock");
        ASSERT_EQ(held.outcome(), SingleInstanceLock::Outcome::acquired);
        const auto run = ProgramRun(home()).run();
        ASSERT_TRUE(run);
        EXPECT_EQ(run->terminationStatus, 0) << run->standardError;
    }
    std::filesystem::remove(dataFolder() / "app.lock");
    // A folder in the lock file's place cannot be opened as a file for writing. This must not pass
    // for a lock held by another copy, so the status is 1 and the error output names the path.
    std::filesystem::create_directories(dataFolder() / "app.lock");
    const auto broken = ProgramRun(home()).run();
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->terminationStatus, 1);
    EXPECT_NE(broken->standardError.find("app.lock"), std::string::npos) << broken->standardError;
}

TEST_F(SessionBusTest, WithoutASessionBusTheProgramRunsAndSaysSoOnce) {
    // The inner run has a working bus whose address the program would inherit, so it is overridden
    // with a socket path that does not exist.
    ProgramRun run(home(), {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/nuvek-bus"}});
    run.start();
    ASSERT_TRUE(waitUntil([&] {
        return run.ended() || eventsLog().find(" main_window_shown ") != std::string::npos;
    }));
    ASSERT_FALSE(run.ended()) << run.result().standardError;
    const std::string log = eventsLog();
    const auto first = log.find(" distributed_notifications_unavailable reason=");
    EXPECT_NE(first, std::string::npos) << log;
    // Searching from just behind the first match must find nothing more. If there was no first
    // match, first + 1 wraps round to 0 and the whole log is searched.
    EXPECT_EQ(log.find(" distributed_notifications_unavailable ", first + 1), std::string::npos);
    run.terminate();
    // The missing bus must not affect the exit either: the signal still leads to status 0.
    EXPECT_EQ(run.result().terminationStatus, 0) << run.result().standardError;
}

}  // namespace
}  // namespace nuvek::test
