// The kernel's counters: the two /proc texts read as written (odd ones included), a real sample
// of this machine, and the descriptors a reading keeps.

#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "platform/linux/ProcSystemStatistics.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

using Counters = SystemStatistics::ByteCounters;

// A copy of what a visit reported, kept so that entries can be compared after the visit has ended.
struct Seen {
    std::string name;
    bool up = false;
    bool loopback = false;
    // Empty when the line had no usable counters, which differs from counters that are zero.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> counters;
    bool operator==(const Seen&) const = default;
};

// Appends and never clears, so an instance used for two readings would hold both.
class Collect final : public SystemStatistics::InterfaceVisitor {
  public:
    std::vector<Seen> seen;
    void visit(const SystemStatistics::InterfaceEntry& entry) override {
        Seen one{std::string(entry.name), entry.up, entry.loopback, std::nullopt};
        if (entry.counters)
            one.counters = std::make_pair(entry.counters->received, entry.counters->sent);
        seen.push_back(one);
    }
};

// The listing also contains ".", ".." and the descriptor opened for the listing itself. That
// surplus is the same in every call, so only differences between two results mean anything.
int openDescriptors() {
    int count = 0;
    DIR* folder = ::opendir("/proc/self/fd");
    while (::readdir(folder) != nullptr) ++count;
    ::closedir(folder);
    return count;
}

// The two heading lines of the kernel's table, which must produce no entries.
constexpr const char* netDevHeading =
    "Inter-|   Receive                                                |  Transmit\n"
    " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs "
    "drop fifo colls carrier compressed\n";

TEST(ProcSystemStatisticsTest, NetDevLinesGiveNamesAndCountersOddOnesWithout) {
    test::TemporaryFolder folder;
    const auto proc = folder.path() / "proc";
    // Received bytes are the first number after the colon and sent bytes the ninth. A line with
    // too few numbers, or with a word as the ninth, still gives its name but no counters. A lone
    // colon gives an empty name, and a line without a colon gives nothing.
    test::writeTextFile(proc / "net" / "dev",
                        std::string(netDevHeading) +
                            "    lo: 1000 10 0 0 0 0 0 0 2000 20 0 0 0 0 0 0\n"
                            "nuvektest0: 18446744073709551615 1 0 0 0 0 0 0 7 1 0 0 0 0 0 0\n"
                            "  short: 1 2 3\n"
                            "  word: 1 2 3 4 5 6 7 8 x 1 0 0 0 0 0 0\n"
                            ":\n"
                            "no colon here\n"
                            "  last: 5 0 0 0 0 0 0 0 6 0 0 0 0 0 0 0");  // no final line break
    // Takes the proc folder as its root, so net/dev is read from the temporary one.
    ProcSystemStatistics statistics(proc);
    Collect collect;
    ASSERT_TRUE(statistics.visitInterfaces(collect));
    // The flags come from the kernel by name: lo is this machine's loopback, the others are
    // unknown to it.
    EXPECT_EQ(collect.seen,
              (std::vector<Seen>{{"lo", true, true, std::make_pair(1000ULL, 2000ULL)},
                                 {"nuvektest0", false, false, std::make_pair(~0ULL, 7ULL)},
                                 {"short", false, false, std::nullopt},
                                 {"word", false, false, std::nullopt},
                                 {"", false, false, std::nullopt},
                                 {"last", false, false, std::make_pair(5ULL, 6ULL)}}));
}

TEST(ProcSystemStatisticsTest, MeminfoMapsOntoTotalAndPageCounts) {
    // AnonHugePages stands before AnonPages and shares its beginning, so a key has to match as a
    // whole.
    const std::string meminfo =
        "MemTotal:       16384000 kB\n"
        "MemAvailable:    8000000 kB\n"
        "AnonHugePages:     99999 kB\n"
        "AnonPages:       4096000 kB\n"
        "Unevictable:        4000 kB\n"
        "SUnreclaim:       100000 kB\n"
        "KernelStack:       20000 kB\n"
        "PageTables:        40000 kB\n"
        "Zswap:             80000 kB\n";
    EXPECT_EQ(proc_text::meminfoBytes(meminfo, "MemTotal"), 16384000ULL * 1024);
    const auto pages = proc_text::pageCountsFromMeminfo(meminfo, 4096);
    ASSERT_TRUE(pages);
    // The text is in units of 1024 bytes, so with 4096-byte pages four of them make a page:
    // 4096000 / 4 = 1024000.
    EXPECT_EQ(pages->app, 4096000ULL / 4);
    // Wired memory is the sum of four lines, 164000 kB, which makes 41000 pages.
    EXPECT_EQ(pages->wired, (4000ULL + 100000 + 20000 + 40000) / 4);
    EXPECT_EQ(pages->compressed, 80000ULL / 4);

    // Older kernels lack Zswap (and some wired parts): they count as 0.
    const auto plain =
        proc_text::pageCountsFromMeminfo("AnonPages: 8 kB\nKernelStack: 4 kB\n", 4096);
    ASSERT_TRUE(plain);
    // 8 kB are two pages and 4 kB one. AnonPages is the line that may not be missing, as the odd
    // texts below show.
    EXPECT_EQ(plain->app, 2u);
    EXPECT_EQ(plain->wired, 1u);
    EXPECT_EQ(plain->compressed, 0u);

    // Odd texts: no number, a word, a huge number, nothing at all.
    for (const char* odd :
         {"AnonPages:\n", "AnonPages: lots kB\n", "AnonPages: 99999999999999999999 kB\n", "",
          "garbage", "AnonPages 5 kB\n"}) {
        // The number with twenty nines does not fit 64 bits and has to fail instead of wrapping
        // round. "AnonPages 5 kB" fails for want of a colon.
        EXPECT_FALSE(proc_text::pageCountsFromMeminfo(odd, 4096)) << odd;
        EXPECT_FALSE(proc_text::meminfoBytes(odd, "AnonPages")) << odd;
    }
    // A page size of 0 is refused, since the counts come from dividing by it.
    EXPECT_FALSE(proc_text::pageCountsFromMeminfo(meminfo, 0));
}

TEST(ProcSystemStatisticsTest, MissingFilesFailEachReadingWithoutGrowingDescriptors) {
    test::TemporaryFolder folder;
    ProcSystemStatistics statistics(folder.path() / "nothing");
    Collect collect;
    // Counted after construction, so whatever the object itself holds is part of the baseline.
    const int before = openDescriptors();
    for (int round = 0; round < 5; ++round) {
        EXPECT_FALSE(statistics.visitInterfaces(collect));
        const auto memory = statistics.readMemory();
        EXPECT_FALSE(memory.totalBytes);
        EXPECT_FALSE(memory.pageCounts);
    }
    // A failed reading reports no entries, even over several rounds with the same collector.
    EXPECT_TRUE(collect.seen.empty());
    EXPECT_EQ(openDescriptors(), before);
}

TEST(ProcSystemStatisticsTest, ARealSampleOfThisMachineKeepsItsDescriptors) {
    ProcSystemStatistics statistics;
    Collect collect;
    ASSERT_TRUE(statistics.visitInterfaces(collect));
    const auto memory = statistics.readMemory();
    ASSERT_TRUE(memory.totalBytes);
    // A low floor of 64 MiB, which catches a total left in kB rather than in bytes on ordinary
    // machines.
    EXPECT_GT(*memory.totalBytes, 64ULL << 20);
    ASSERT_TRUE(memory.pageCounts);
    ASSERT_TRUE(memory.pageSize);
    EXPECT_GT(memory.pageCounts->app, 0u);
    // Both counts are parts of the same memory, so together they have to stay below its total once
    // turned into bytes.
    EXPECT_LT((memory.pageCounts->app + memory.pageCounts->wired) * *memory.pageSize,
              *memory.totalBytes);
    bool sawLoopback = false;
    for (const Seen& seen : collect.seen)
        sawLoopback |= seen.name == "lo" && seen.loopback && seen.counters;
    EXPECT_TRUE(sawLoopback);

    // Taken after a first full reading, because the object may keep descriptors open from then on.
    // One leaked per round would raise the count by 200.
    const int kept = openDescriptors();
    for (int round = 0; round < 200; ++round) {
        // A fresh collector each round keeps the entries from piling up.
        Collect again;
        EXPECT_TRUE(statistics.visitInterfaces(again));
        EXPECT_TRUE(statistics.readMemory().pageCounts);
    }
    EXPECT_EQ(openDescriptors(), kept);
}

}  // namespace
}  // namespace nuvek
