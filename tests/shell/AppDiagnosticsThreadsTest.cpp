/*
 * Logs from several real threads and from a process that exits, then reads the file back to see
 * that lines arrive whole and, where logging stays on, that none is missing. logFrom() writes a
 * line that names its thread twice, as a letter and as a number, and parse() checks the two
 * against each other, so a mixture of two lines fails. The diagnostics state is shared by the
 * whole process: each test configures it, and reset() or the end of the process must have flushed
 * the writer before linesOf() reads the file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/PlistUserDefaults.h"
#include "platform/linux/SystemThreadFactory.h"
#include "platform/sim/InlineSerialQueue.h"
#include "platform/sim/ManualClock.h"
#include "platform/sim/MemoryUserDefaults.h"
#include "shell/AppDiagnostics.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

// Lines of the shape the tests below log; anything else (a torn or mixed line) fails.
struct LoggedLine {
    int thread = -1;
    int sequence = -1;
};

// Splits at whitespace and expects exactly five parts in the written order: stamp, event, pad,
// seq, thread, the fields being sorted by key. The padding must have its full length in one
// letter, and that letter must match the thread number, a for 0 up to d for 3. A padding of 0
// would reject every line, since there is no letter to compare.
std::optional<LoggedLine> parse(const std::string& line, std::size_t padding) {
    int thread = 0;
    int sequence = 0;
    std::istringstream in(line);
    std::string stamp, event, pad, seq, thr, rest;
    if (!(in >> stamp >> event >> pad >> seq >> thr) || (in >> rest)) return std::nullopt;
    if (stamp != "1000.000000" || event != "threads_line") return std::nullopt;
    if (pad.rfind("pad=", 0) != 0 || pad.size() != 4 + padding) return std::nullopt;
    const char padChar = pad[4];
    if (pad.find_first_not_of(padChar, 4) != std::string::npos) return std::nullopt;
    if (std::sscanf(seq.c_str(), "seq=%d", &sequence) != 1) return std::nullopt;
    if (std::sscanf(thr.c_str(), "thread=%d", &thread) != 1) return std::nullopt;
    if (padChar != static_cast<char>('a' + thread)) return std::nullopt;
    return LoggedLine{thread, sequence};
}

void logFrom(int thread, int sequence, std::size_t padding) {
    const std::string pad(padding, static_cast<char>('a' + thread));
    const std::string seq = std::to_string(sequence);
    const std::string thr = std::to_string(thread);
    AppDiagnostics::log("threads_line", {{"thread", thr}, {"seq", seq}, {"pad", pad}});
}

std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(test::readTextFile(file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The fixed clock gives the stamp 1000.000000 that parse() expects, and the environment function
// reports each variable as unset, so the setting alone decides whether logging is on.
AppDiagnosticsConfig configFor(const Paths& paths, std::shared_ptr<UserDefaults> defaults) {
    // No queue: the facility's own serial queue on its own thread.
    return {.defaults = std::move(defaults),
            .clock = std::make_shared<ManualClock>(1000.0),
            .paths = paths,
            .environment = [](const std::string&) { return std::optional<std::string>(); },
            .threads = std::make_shared<SystemThreadFactory>()};
}

TEST(AppDiagnosticsThreads, LinesFromManyThreadsArriveWholeAndInEachThreadsOrder) {
    constexpr int threads = 4;
    constexpr int perThread = 200;
    // A line has at most 347 bytes here, so 800 of them come to no more than 277600 of the allowed
    // 524288; over the limit the file would start afresh and the count would fail.
    constexpr std::size_t padding = 300;  // 800 lines stay below the size limit
    // The facility's own writer, and a queue handed in that writes on each logging thread.
    for (const bool inlineQueue : {false, true}) {
        SCOPED_TRACE(inlineQueue ? "inline queue" : "own queue");
        test::TemporaryFolder folder;
        auto defaults = std::make_shared<MemoryUserDefaults>();
        defaults->set("diagnosticsEnabled", true);
        AppDiagnosticsConfig config = configFor(folder.paths(), defaults);
        if (inlineQueue) config.queue = std::make_shared<InlineSerialQueue>();
        AppDiagnostics::configure(std::move(config));

        std::vector<std::thread> loggers;
        for (int t = 0; t < threads; ++t) {
            loggers.emplace_back([t] {
                for (int i = 0; i < perThread; ++i) logFrom(t, i, padding);
            });
        }
        for (auto& logger : loggers) logger.join();
        // Asked before reset(), because afterwards logURL() returns an empty path.
        const auto file = AppDiagnostics::logURL();
        AppDiagnostics::reset();  // waits for the queued lines

        const auto lines = linesOf(file);
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * perThread));
        // A thread not seen yet starts at 0; a gap, a repeat or a swap within a thread fails,
        // while the threads may interleave freely.
        std::map<int, int> nextSequence;
        for (const auto& line : lines) {
            const auto parsed = parse(line, padding);
            ASSERT_TRUE(parsed) << line.substr(0, 80);
            EXPECT_EQ(parsed->sequence, nextSequence[parsed->thread]++);
        }
    }
}

TEST(AppDiagnosticsThreads, ConfiguringResettingAndSwitchingWhileOthersLogIsSafe) {
    constexpr std::size_t padding = 50;
    test::TemporaryFolder folder;
    // The real defaults store: switching writes its file while the loggers read it.
    auto defaults = PlistUserDefaults::open(folder.paths(), PlistUserDefaults::standardDomain);
    const AppDiagnosticsConfig config = configFor(folder.paths(), defaults);
    AppDiagnostics::configure(config);

    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 400; ++i) {
                logFrom(t, i, padding);
                (void)AppDiagnostics::isEnabled();
                (void)AppDiagnostics::logURL();
            }
        });
    }
    threads.emplace_back([] {
        for (int i = 0; i < 40; ++i) AppDiagnostics::setEnabled(i % 2 == 0);
    });
    for (int i = 0; i < 100; ++i) {
        AppDiagnostics::reset();
        AppDiagnostics::configure(config);
    }
    for (auto& thread : threads) thread.join();
    AppDiagnostics::reset();

    // No count is checked: calls made while logging is off or unconfigured are dropped, so only
    // the wholeness of the lines that arrived can be asked for.
    for (const auto& line : linesOf(folder.paths().logs / "nuvek-hotkeys" / "events.log")) {
        EXPECT_TRUE(parse(line, padding)) << line;
    }
}

// The program may end with lines still waiting for the writer: they are written on the way out.
TEST(AppDiagnosticsThreads, LinesStillWaitingWhenTheProcessExitsAreWritten) {
    // A process of its own, started afresh: it runs this test again from the beginning and finds
    // the folder to log into in its environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char* folderVariable = "NUVEK_TEST_EXIT_LOG_FOLDER";
    constexpr int count = 2000;
    constexpr std::size_t padding = 100;  // all of them stay below the size limit
    // Filled in the parent only; the child takes the path from the variable and must not make a
    // folder of its own, or the parent would read the wrong one.
    std::optional<test::TemporaryFolder> folder;
    std::filesystem::path root;
    if (const char* inherited = std::getenv(folderVariable)) {
        root = inherited;
    } else {
        folder.emplace();
        root = folder->path();
        ::setenv(folderVariable, root.c_str(), 1);
    }
    const Paths paths = Paths::sandboxed(root);

    // The child leaves through std::exit without calling reset(), which ends the process with
    // cleanup of static objects but not of locals. Only the parent goes on past this statement,
    // once the child has ended.
    EXPECT_EXIT(
        {
            auto defaults = std::make_shared<MemoryUserDefaults>();
            defaults->set("diagnosticsEnabled", true);
            AppDiagnostics::configure(configFor(paths, defaults));
            for (int i = 0; i < count; ++i) logFrom(0, i, padding);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv(folderVariable);

    const auto lines = linesOf(paths.logs / "nuvek-hotkeys" / "events.log");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto parsed = parse(lines[static_cast<std::size_t>(i)], padding);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->sequence, i);
    }
}

}  // namespace
}  // namespace nuvek
