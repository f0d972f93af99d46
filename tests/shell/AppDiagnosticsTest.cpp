/*
 * Drives the diagnostics log through its static functions with simulated parts, so that time,
 * settings, environment and the moment of writing are in the test's hands. formatLine is checked
 * on its own first; the fixture then configures the shared state before each of its tests and
 * clears it afterwards. A logged line passes the on/off check and takes its stamp in the call,
 * waits as a job on the manual queue, and reaches events.log only when written() or drain() runs
 * that queue. The file size is checked before each line is appended.
 */
#include "shell/AppDiagnostics.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/sim/ManualClock.h"
#include "platform/sim/ManualSerialQueue.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

namespace fs = std::filesystem;

TEST(AppDiagnosticsLine, IsTheUptimeTheEventAndTheFieldsSortedByKey) {
    // The uptime is printed with six decimals, so 95.25 becomes 95.250000, and name moves ahead of
    // pid although it was passed second.
    EXPECT_EQ(AppDiagnostics::formatLine(95.25, "sleep_status_helper_started",
                                         {{"pid", "417"}, {"name", "nuvek-sleep-status"}}),
              "95.250000 sleep_status_helper_started name=nuvek-sleep-status pid=417\n");
    EXPECT_EQ(AppDiagnostics::formatLine(95.25, "app_started", {}), "95.250000 app_started\n");
    // Keys sort by character code: B (66) comes before a (97). 0.0000004 lies below half of the
    // last decimal and prints as zero.
    EXPECT_EQ(AppDiagnostics::formatLine(0.0000004, "tick", {{"b", "2"}, {"a", "1"}, {"B", "0"}}),
              "0.000000 tick B=0 a=1 b=2\n");
    EXPECT_EQ(AppDiagnostics::formatLine(123456.7890126, "x", {}), "123456.789013 x\n");
}

TEST(AppDiagnosticsLine, OnlyLineFeedsInValuesAreReplaced) {
    // Each line feed becomes one space, also the last one, so one event stays one line in the
    // file; the space before the final line feed below is a replaced one.
    EXPECT_EQ(AppDiagnostics::formatLine(1.5, "perform_start", {{"error", "first\nsecond\n"}}),
              "1.500000 perform_start error=first second \n");
    // Spaces, equals signs, carriage returns and tabs pass through unchanged, so a line cannot
    // always be split back into its fields.
    EXPECT_EQ(AppDiagnostics::formatLine(1.5, "raw", {{"k ey", "a=b  c"}, {"x", "\r\t"}}),
              "1.500000 raw k ey=a=b  c x=\r\t\n");
    EXPECT_EQ(AppDiagnostics::formatLine(2, "self_install_failed error=磁盘已满。", {}),
              "2.000000 self_install_failed error=磁盘已满。\n");
}

TEST(AppDiagnosticsLine, EqualKeysKeepTheirOrderHoweverManyFields) {
    // Equal keys must stay in the order passed, which needs a stable sort: a moves to the front
    // while the three k fields remain 1, 2, 3.
    EXPECT_EQ(AppDiagnostics::formatLine(1, "x", {{"k", "1"}, {"a", "x"}, {"k", "2"}, {"k", "3"}}),
              "1.000000 x a=x k=1 k=2 k=3\n");
    // Past the usual few fields the sorting takes another way; the line is the same.
    EXPECT_EQ(AppDiagnostics::formatLine(1, "x",
                                         {{"k", "1"},
                                          {"j", "0"},
                                          {"k", "2"},
                                          {"k", "3"},
                                          {"k", "4"},
                                          {"k", "5"},
                                          {"k", "6"},
                                          {"k", "7"},
                                          {"k", "8"},
                                          {"k", "9"},
                                          {"k", "a"},
                                          {"k", "b"},
                                          {"k", "c"},
                                          {"k", "d"},
                                          {"k", "e"},
                                          {"k", "f"},
                                          {"a", "g"}}),
              "1.000000 x a=g j=0 k=1 k=2 k=3 k=4 k=5 k=6 k=7 k=8 k=9 k=a k=b k=c k=d k=e k=f\n");
}

// Holds the simulated parts that AppDiagnostics is configured with. The facility keeps them in
// static state, which outlives a test, and the environment function captures this, so TearDown
// must reset before the fixture is destroyed.
class AppDiagnosticsTest : public ::testing::Test {
  protected:
    void SetUp() override { configure(); }
    void TearDown() override { AppDiagnostics::reset(); }

    void configure() {
        AppDiagnostics::configure({
            .defaults = defaults,
            .clock = clock,
            .paths = folder.paths(),
            .environment = [this](const std::string& name) -> std::optional<std::string> {
                // Reads the member at call time, so a test can change environmentValue after
                // configure() and the next call sees it.
                return name == "NUVEK_DIAGNOSTICS" ? environmentValue : std::nullopt;
            },
            .queue = queue,
        });
    }
    fs::path logFolder() const { return folder.paths().logs / "nuvek-hotkeys"; }
    fs::path logFile() const { return logFolder() / "events.log"; }
    // Runs the waiting jobs before reading; without the drain the file would lack the lines logged
    // since the last one.
    std::string written() {
        queue->drain();
        return test::readTextFile(logFile());
    }

    test::TemporaryFolder folder;
    std::shared_ptr<MemoryUserDefaults> defaults = std::make_shared<MemoryUserDefaults>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(95.25);
    std::shared_ptr<ManualSerialQueue> queue = std::make_shared<ManualSerialQueue>();
    std::optional<std::string> environmentValue;
};

TEST_F(AppDiagnosticsTest, LinesAreStampedWhenLoggedAndWrittenLaterOnTheQueue) {
    EXPECT_EQ(AppDiagnostics::logURL(),
              folder.path() / "home/Library/Logs/nuvek-hotkeys/events.log");
    AppDiagnostics::setEnabled(true);
    EXPECT_TRUE(defaults->boolValue("diagnosticsEnabled").valueOr(false));

    AppDiagnostics::log("sleep_status_helper_started",
                        {{"pid", "417"}, {"name", "nuvek-sleep-status"}});
    // The clock moves between the first and second call, so the stamps differ: 95.25, then 96.25
    // for the other two.
    clock->advance(1);
    AppDiagnostics::log("status_item_volume_started",
                        AppDiagnostics::Fields{{"mode", "native_button"}, {"enabled", "true"}});
    AppDiagnostics::log("app_started");
    EXPECT_FALSE(fs::exists(logFolder())) << "the caller never touches the file";
    EXPECT_EQ(queue->pendingCount(), 3u);

    // Had the stamp been taken while writing, the lines would show 106.25 (95.25 + 1 + 10).
    clock->advance(10);
    EXPECT_EQ(written(),
              "95.250000 sleep_status_helper_started name=nuvek-sleep-status pid=417\n"
              "96.250000 status_item_volume_started enabled=true mode=native_button\n"
              "96.250000 app_started\n");
}

TEST_F(AppDiagnosticsTest, AHotPathLineIsTheSameLineAndAlsoNothingWhileOff) {
    AppDiagnostics::logOnHotPath("perform_start", {{"item", "面板"}, {"action", "showPanel"}});
    EXPECT_EQ(queue->pendingCount(), 0u);
    AppDiagnostics::setEnabled(true);
    AppDiagnostics::logOnHotPath("perform_start", {{"item", "面板"}, {"action", "showPanel"}});
    EXPECT_EQ(written(), "95.250000 perform_start action=showPanel item=面板\n");
}

TEST_F(AppDiagnosticsTest, OffByDefaultItQueuesAndCreatesNothing) {
    EXPECT_FALSE(AppDiagnostics::isEnabled());
    AppDiagnostics::log("hotkey_trigger", {{"id", "1"}});
    AppDiagnostics::setEnabled(false);
    AppDiagnostics::log("hotkey_trigger", AppDiagnostics::Fields{{"id", "2"}});
    EXPECT_EQ(queue->pendingCount(), 0u);
    EXPECT_FALSE(fs::exists(folder.paths().logs));
}

TEST_F(AppDiagnosticsTest, OnlyTheExactEnvironmentValueOneOverridesTheSetting) {
    struct Case {
        std::optional<std::string> environment;
        std::optional<bool> setting;
        bool enabled;
    };
    // The variable can only switch logging on: "0" with the setting true stays on, and "01" with
    // the setting false stays off because it is not exactly "1".
    const Case cases[] = {
        {"1", false, true},        {"1", std::nullopt, true}, {"true", false, false},
        {"yes", false, false},     {"01", false, false},      {" 1", std::nullopt, false},
        {"", std::nullopt, false}, {"0", true, true},         {std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        environmentValue = c.environment;
        if (c.setting) {
            defaults->set("diagnosticsEnabled", *c.setting);
        } else {
            // An absent setting is a case of its own, so the value from the case before has to go.
            defaults->remove("diagnosticsEnabled");
        }
        // Read anew on every call: nothing is cached between the cases.
        EXPECT_EQ(AppDiagnostics::isEnabled(), c.enabled)
            << c.environment.value_or("(unset)") << " / " << c.setting.value_or(false);
    }
    defaults->set("diagnosticsEnabled", 1);
    environmentValue.reset();
    EXPECT_FALSE(AppDiagnostics::isEnabled()) << "an integer is not the boolean setting";
}

TEST_F(AppDiagnosticsTest, AFileLargerThanTheLimitIsStartedAfreshAndOneAtTheLimitIsKept) {
    AppDiagnostics::setEnabled(true);
    // The limit is 524288 bytes and is compared before the line is added, so a file exactly at it
    // is kept and grows to 524311 with the 23 bytes of this line; one byte more and the old
    // content is dropped.
    for (std::size_t size : {std::size_t{524289}, std::size_t{524288}}) {
        SCOPED_TRACE(size);
        const std::string before(size, 'x');
        test::writeTextFile(logFile(), before);
        AppDiagnostics::log("scroll_event");
        const std::string expectedTail = "95.250000 scroll_event\n";
        EXPECT_EQ(written(), size > 524288 ? expectedTail : before + expectedTail);
    }
}

TEST_F(AppDiagnosticsTest, ADeletedLogFolderIsCreatedAgainByTheNextLine) {
    AppDiagnostics::setEnabled(true);
    AppDiagnostics::log("first");
    ASSERT_EQ(written(), "95.250000 first\n");
    fs::remove_all(folder.paths().logs);
    AppDiagnostics::log("second");
    EXPECT_EQ(written(), "95.250000 second\n");
}

TEST_F(AppDiagnosticsTest, ALogMovedAwayIsLeftAloneAndStartedAgainAtThePath) {
    AppDiagnostics::setEnabled(true);
    AppDiagnostics::log("first");
    ASSERT_EQ(written(), "95.250000 first\n");
    const fs::path moved = logFolder() / "events-old.log";
    fs::rename(logFile(), moved);
    // This lands in a new events.log only if the writer opens the path again; a descriptor kept
    // from the first line would follow the renamed file.
    AppDiagnostics::log("second");
    EXPECT_EQ(written(), "95.250000 second\n");
    EXPECT_EQ(test::readTextFile(moved), "95.250000 first\n");
}

// Lines that wait together are written together, and the limit still applies before each line.
TEST_F(AppDiagnosticsTest, LinesWrittenTogetherStartAfreshAtTheLineThatFindsTheFileTooLarge) {
    AppDiagnostics::setEnabled(true);
    struct Case {
        std::size_t sizeBefore;
        bool keepsBefore;
        std::string expectedLines;  // each line is 12 bytes long
    };
    // Second row: a takes 524276 to 524288, which is not over the limit, b is appended and makes
    // 524300, and c finds that too large and starts the file again. Third row: a makes 524292, so
    // b already starts afresh.
    const Case cases[] = {
        {524252, true, "95.250000 a\n95.250000 b\n95.250000 c\n"},  // ends at the limit
        {524276, false, "95.250000 c\n"},  // the first line brings it to the limit exactly
        {524280, false, "95.250000 b\n95.250000 c\n"},
        {524289, false, "95.250000 a\n95.250000 b\n95.250000 c\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeBefore);
        const std::string before(c.sizeBefore, 'x');
        test::writeTextFile(logFile(), before);
        for (const char* event : {"a", "b", "c"}) AppDiagnostics::log(event);
        EXPECT_EQ(written(), (c.keepsBefore ? before : std::string()) + c.expectedLines);
    }
}

// The setting is checked in the log call and not again when the queue runs, so a and b survive the
// switch.
TEST_F(AppDiagnosticsTest, LinesQueuedBeforeSwitchingOffAreStillWrittenLaterOnesAreNot) {
    AppDiagnostics::setEnabled(true);
    AppDiagnostics::log("a");
    AppDiagnostics::log("b");
    AppDiagnostics::setEnabled(false);
    AppDiagnostics::log("c");
    EXPECT_EQ(written(), "95.250000 a\n95.250000 b\n");
}

TEST_F(AppDiagnosticsTest, AnUnwritableLogLocationLosesTheLineQuietly) {
    AppDiagnostics::setEnabled(true);
    // A regular file where the folder should be stops even root.
    test::writeTextFile(logFolder(), "not a folder");
    AppDiagnostics::log("lost", {{"k", "v"}});
    EXPECT_NO_THROW(queue->drain());
    EXPECT_EQ(test::readTextFile(logFolder()), "not a folder");

    // A folder where the file should be.
    fs::remove(logFolder());
    fs::create_directories(logFile());
    AppDiagnostics::log("lost");
    EXPECT_NO_THROW(queue->drain());
    EXPECT_TRUE(fs::is_directory(logFile()));

    // The next line tries everything again.
    fs::remove(logFile());
    AppDiagnostics::log("kept");
    EXPECT_EQ(written(), "95.250000 kept\n");
}

TEST_F(AppDiagnosticsTest, UnconfiguredItIsOffAndDoesNothing) {
    // The variable would switch logging on by itself, so the later false can only come from the
    // missing configuration.
    environmentValue = "1";
    ASSERT_TRUE(AppDiagnostics::isEnabled());
    AppDiagnostics::reset();
    EXPECT_FALSE(AppDiagnostics::isEnabled());
    EXPECT_EQ(AppDiagnostics::logURL(), fs::path());
    AppDiagnostics::setEnabled(true);
    AppDiagnostics::log("ignored", {{"k", "v"}});
    EXPECT_EQ(queue->pendingCount(), 0u);
    EXPECT_FALSE(defaults->hasValue("diagnosticsEnabled"));
}

}  // namespace
}  // namespace nuvek
