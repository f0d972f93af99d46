// The helper's logic on a real session bus of its own: the outer test runs this program again
// under dbus-run-session, where the inner tests (here and the end-to-end ones) run.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QDBusConnection>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/linux/RunningProcessActivator.h"
#include "platform/linux/SignalProcessProbe.h"
#include "platform/qt/DBusNotificationCenter.h"
#include "platform/qt/QtMainQueue.h"
#include "shell/NotificationNames.h"
#include "sleep-status/SleepStatusItemApp.h"
#include "support/RealParts.h"
#include "support/TemporaryFolder.h"
#include "support/app/ProgramProcess.h"
#include "support/app/ShellFakes.h"

namespace nuvek::test {
namespace {

constexpr const char* insideVariable = "NUVEK_SLEEP_STATUS_INSIDE_BUS";
// Set for the child that posts a state and stays connected until this file appears.
constexpr const char* fakeSenderMarkerVariable = "NUVEK_FAKE_STATE_SENDER_MARKER";
const std::string stateName(NotificationNames::sleepStatusStateChanged);

TEST(SleepStatusSessionBus, RunsTheBusScenarios) {
    if (std::getenv(insideVariable)) GTEST_SKIP() << "already inside";
    const auto result = runSelfOnPrivateSessionBus(
        insideVariable, "SleepStatusBusTest.*:SleepStatusEndToEndTest.*");
    if (!result) {
        NUVEK_SKIP_WITHOUT_REAL_PART(
            "dbus-run-session is not installed (Debian package dbus-daemon): the helper's "
            "session-bus runs are left out");
    }
    ASSERT_TRUE(*result) << result->error().description;
    const ProcessResult& run = **result;
    EXPECT_EQ(run.terminationStatus, 0) << run.standardOutput << run.standardError;
    EXPECT_NE(run.standardOutput.find("[  PASSED  ]"), std::string::npos) << run.standardOutput;
}

// Run as a child process by the test below: another program of the same user.
TEST(FakeStateSender, PostsAStateAndStaysConnected) {
    const char* marker = std::getenv(fakeSenderMarkerVariable);
    if (!marker) GTEST_SKIP() << "run as a child of SleepStatusBusTest only";
    DBusNotificationCenter centre(QDBusConnection::sessionBus());
    ASSERT_TRUE(centre.isConnected());
    centre.post(stateName, {{"active", std::string("false")}, {"status", std::string("伪造")}});
    // Still on the bus while the receiver asks who sent it.
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(marker); }, 60));
}

class SleepStatusBusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv(insideVariable)) GTEST_SKIP() << "runs inside dbus-run-session only";
    }
    TemporaryFolder folder;
};

TEST_F(SleepStatusBusTest, TheItemShowsTheParentsStateAndIgnoresAnotherProgramsState) {
    auto helperCentre = std::make_shared<DBusNotificationCenter>(QDBusConnection::sessionBus());
    // The test is the parent; it posts through a connection of its own, as the main program does.
    DBusNotificationCenter parentCentre(
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "sleep-status-parent"));
    ASSERT_TRUE(helperCentre->isConnected());
    ASSERT_TRUE(parentCentre.isConnected());
    auto statusBar = std::make_shared<RecordingStatusBar>();
    auto probe = std::make_shared<SignalProcessProbe>();
    SleepStatusItemApp app(::getpid(),
                           {std::make_shared<QtMainQueue>(), helperCentre, statusBar, probe,
                            std::make_shared<RunningProcessActivator>(probe), [] {}});
    app.applicationDidFinishLaunching();
    // Every delivery, whoever sent it, counted beside the helper on the same connection.
    int delivered = 0;
    ObserverToken counter =
        helperCentre->addObserver(stateName, [&](const Notification&) { ++delivered; });
    const StatusItem& item = *statusBar->items.at(0);

    parentCentre.post(stateName,
                      {{"active", std::string("true")}, {"status", std::string("剩余 29 分钟")}});
    ASSERT_TRUE(waitUntil([&] { return delivered == 1; }));
    EXPECT_EQ(item.look().title, "醒┃");
    EXPECT_EQ(item.look().tooltip, "睡眠：保持唤醒 · 剩余 29 分钟");

    const auto marker = folder.path() / "received";
    ProcessRequest request;
    request.executable = selfExecutable().string();
    request.arguments = {"--gtest_filter=FakeStateSender.*"};
    request.extraEnvironment = {{fakeSenderMarkerVariable, marker.string()}};
    ProgramProcess child(request);
    ASSERT_TRUE(child.start()) << child.error;
    ASSERT_TRUE(waitUntil([&] { return delivered == 2 || child.ended(); }, 60));
    ASSERT_EQ(delivered, 2) << child.result().standardOutput << child.result().standardError;
    EXPECT_EQ(item.look().title, "醒┃") << "another program's state is not shown";
    EXPECT_EQ(app.state(), (SleepState{true, "剩余 29 分钟"}));
    std::ofstream(marker).put('\n');
    ASSERT_TRUE(waitUntil([&] { return child.ended(); }, 60));
    EXPECT_EQ(child.result().terminationStatus, 0) << child.result().standardOutput;

    parentCentre.post(stateName, {{"active", std::string("false")}});
    ASSERT_TRUE(waitUntil([&] { return delivered == 3; }));
    EXPECT_EQ(item.look().title, "眠╮");
    EXPECT_EQ(app.state(), (SleepState{false, "未开启"}));
}

}  // namespace
}  // namespace nuvek::test
