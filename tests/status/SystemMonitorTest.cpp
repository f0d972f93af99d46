// The system monitor over the statistics twin, on virtual time: which interfaces count, the
// rates between two samples, the memory figures and every reading that fails.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/sim/ManualClock.h"
#include "platform/sim/SimSystemStatistics.h"
#include "status/SystemMonitor.h"

namespace nuvek {
namespace {

using Interface = SimSystemStatistics::Interface;
using Counters = SystemStatistics::ByteCounters;

// The monitor reads the same twin and clock the tests hold, so a test moves a reading by assigning
// the twin's public fields between two sample() calls. Time passes only when a test advances the
// clock.
class SystemMonitorTest : public ::testing::Test {
  protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<SimSystemStatistics> statistics = std::make_shared<SimSystemStatistics>();
    // Declared last: members are initialised in order and this one is built from the two pointers
    // above.
    SystemMonitor monitor{statistics, clock};

    // Replaces the whole list, so an interface added earlier is gone afterwards. The arguments are
    // running totals as a kernel counter gives them, not increments.
    void setEthernet(std::uint64_t received, std::uint64_t sent) {
        statistics->interfaces = {Interface{"eth0", true, true, false, Counters{received, sent}}};
    }
};

TEST_F(SystemMonitorTest, OnlyRunningNonLoopbackInterfacesWithCountersAreCounted) {
    statistics->interfaces = {
        {"eth0", true, true, false, Counters{100, 10}},
        {"wlan0", true, true, false, Counters{1000, 100}},
        {"lo", true, true, false, Counters{1, 1}},  // the name says loopback
        {"lo0", true, true, false, Counters{1, 1}},
        {"docker0", true, true, true, Counters{1, 1}},  // the flags say loopback
        {"eth1", true, false, false, Counters{1, 1}},   // down
        {"eth2", false, true, false, Counters{1, 1}},   // not the interface itself
        {"", true, true, false, Counters{1, 1}},        // no name
        {"tun0", true, true, false, std::nullopt},      // no counters
    };
    const auto first = monitor.sample();
    // The snapshot holds received and sent bytes per second, then the number of counted
    // interfaces: only eth0 and wlan0 pass here.
    EXPECT_EQ(first.network, (NetworkUsageSnapshot{0, 0, 2}));  // no rate before a previous one

    // The rates come from sums over both interfaces: (500 + 1500) / 2 s = 1000 received, (50 +
    // 150) / 2 s = 100 sent.
    statistics->interfaces[0].counters = Counters{100 + 500, 10 + 50};
    statistics->interfaces[1].counters = Counters{1000 + 1500, 100 + 150};
    // An entry without counters is left alone: tun0 is excluded only for lacking them, so giving
    // it some would make it a third counted interface.
    for (auto& entry : statistics->interfaces) {
        if (entry.name != "eth0" && entry.name != "wlan0" && entry.counters) {
            entry.counters = Counters{1'000'000, 1'000'000};  // uncounted: no effect
        }
    }
    clock->advance(2);
    EXPECT_EQ(monitor.sample().network, (NetworkUsageSnapshot{1000, 100, 2}));
}

TEST_F(SystemMonitorTest, IntervalsBelowAMillisecondCountAsOne) {
    setEthernet(0, 0);
    monitor.sample();
    setEthernet(5, 1);
    // 0.2 ms is taken as 1 ms, so 5 bytes give 5000 per second; dividing by the real interval
    // would give 25000.
    clock->advanceNanos(200'000);
    EXPECT_EQ(monitor.sample().network, (NetworkUsageSnapshot{5000, 1000, 1}));
    // The clock stands still here, and the same lower limit keeps the division from meeting a zero
    // interval: 1 byte in 1 ms is 1000 per second.
    setEthernet(6, 2);  // no time at all
    EXPECT_EQ(monitor.sample().network, (NetworkUsageSnapshot{1000, 1000, 1}));
}

// Each direction is judged on its own: the received sum falls and gives 0 while the sent one still
// gives 1000. The fallen value becomes the new base, so the next step measures 400 - 100 = 300.
TEST_F(SystemMonitorTest, AFallingSumGivesZeroForThatDirectionThenMeasuresFromIt) {
    setEthernet(1ULL << 40, 5000);
    monitor.sample();
    setEthernet(100, 6000);  // a reset (or a 64-bit counter that went away) on the receive side
    clock->advance(1);
    EXPECT_EQ(monitor.sample().network, (NetworkUsageSnapshot{0, 1000, 1}));
    setEthernet(400, 6000);
    clock->advance(1);
    EXPECT_EQ(monitor.sample().network, (NetworkUsageSnapshot{300, 0, 1}));

    // An interface that goes down takes its share out of the sums: 0, never negative.
    statistics->interfaces.push_back({"wlan0", true, true, false, Counters{10'000, 10'000}});
    clock->advance(1);
    // This sample makes wlan0 part of the base, with sums of 10,400 and 16,000. Without it the
    // later sums of 400 and 6000 would equal the previous ones and give 0 without any fall.
    monitor.sample();
    statistics->interfaces[1].up = false;
    clock->advance(1);
    EXPECT_EQ(monitor.sample().network, (NetworkUsageSnapshot{0, 0, 1}));
}

// A failed reading is stored as sums of 0 rather than skipped. The counters never change in this
// test, so a base kept from before the failure would give a last rate of 0 instead of 1000.
TEST_F(SystemMonitorTest, AnUnreadableInterfaceListCountsAsNothingAndIsRemembered) {
    setEthernet(1000, 1000);
    monitor.sample();
    statistics->interfacesReadable = false;
    clock->advance(1);
    EXPECT_EQ(monitor.sample().network, (NetworkUsageSnapshot{0, 0, 0}));
    statistics->interfacesReadable = true;
    clock->advance(1);  // measured from the empty reading
    EXPECT_EQ(monitor.sample().network, (NetworkUsageSnapshot{1000, 1000, 1}));
}

TEST_F(SystemMonitorTest, MemoryFiguresAndPressureBoundaries) {
    // With a total of 1000 pages, a page count reads directly as tenths of a percent: 749 pages
    // are 74.9 %.
    statistics->total = 1000 * 4096;
    statistics->page = 4096;
    struct Case {
        SystemStatistics::PageCounts pages;
        std::uint64_t used;
        MemoryPressureLevel pressure;
    };
    // Used is the sum of the three page counts, as in 700 + 40 + 10 = 750, and both pressure
    // limits belong to the higher level. In the last case the sum is 1400: used stops at 1000 and
    // the remainder is 0, while the three separate figures stay uncapped.
    const Case cases[] = {
        {{500, 100, 100}, 700, MemoryPressureLevel::normal},
        {{749, 0, 0}, 749, MemoryPressureLevel::normal},
        {{700, 40, 10}, 750, MemoryPressureLevel::elevated},  // exactly 75 %
        {{899, 0, 0}, 899, MemoryPressureLevel::elevated},
        {{800, 50, 50}, 900, MemoryPressureLevel::high},     // exactly 90 %
        {{900, 200, 300}, 1000, MemoryPressureLevel::high},  // used above total: capped
    };
    for (const Case& c : cases) {
        statistics->pages = c.pages;
        const MemoryUsageSnapshot memory = monitor.sample().memory;
        EXPECT_EQ(memory, (MemoryUsageSnapshot{1000 * 4096, c.used * 4096, (1000 - c.used) * 4096,
                                               c.pages.app * 4096, c.pages.wired * 4096,
                                               c.pages.compressed * 4096, c.pressure}))
            << c.used;
    }
}

TEST_F(SystemMonitorTest, EachFailedMemoryReadingGivesItsZeroFigures) {
    // What is expected when usage cannot be worked out: the known total, all of it unused.
    const MemoryUsageSnapshot onlyTotal{4096, 0, 4096, 0, 0, 0, MemoryPressureLevel::normal};
    statistics->total = 4096;
    statistics->pages = SystemStatistics::PageCounts{1, 0, 0};
    statistics->page = std::nullopt;  // no page size
    EXPECT_EQ(monitor.sample().memory, onlyTotal);
    statistics->page = 0;  // a page size of 0
    EXPECT_EQ(monitor.sample().memory, onlyTotal);
    // The page size is valid again, so that only the missing page counts can cause the result.
    statistics->page = 4096;
    statistics->pages = std::nullopt;  // no page counts
    EXPECT_EQ(monitor.sample().memory, onlyTotal);
    // No total: whatever is in use, it is nothing of nothing and the pressure stays normal.
    statistics->total = std::nullopt;
    statistics->pages = SystemStatistics::PageCounts{1, 1, 1};
    const MemoryUsageSnapshot noTotal = monitor.sample().memory;
    // Compared field by field, because the app, wired and compressed figures are left open here.
    EXPECT_EQ(noTotal.totalBytes, 0u);
    EXPECT_EQ(noTotal.usedBytes, 0u);
    EXPECT_EQ(noTotal.pressure, MemoryPressureLevel::normal);
    // The ratio must not divide by the total of 0.
    EXPECT_EQ(noTotal.usedRatio(), 0);
}

TEST_F(SystemMonitorTest, TheSampleIsDatedAndTheEmptySnapshotIsFromNineteenSeventy) {
    // Virtual time does not move between the two calls, so the times can be compared exactly.
    EXPECT_EQ(monitor.sample().sampledAt, clock->now());
    const SystemMonitorSnapshot empty = SystemMonitorSnapshot::empty();
    EXPECT_EQ(empty.sampledAt.time_since_epoch().count(), 0);
    EXPECT_EQ(empty.memory, MemoryUsageSnapshot::empty());
    EXPECT_EQ(empty.network, NetworkUsageSnapshot::empty());
    EXPECT_EQ(MemoryUsageSnapshot::empty().usedRatio(), 0);
    EXPECT_EQ(empty.memory.pressure, MemoryPressureLevel::normal);
}

// The raw text must survive the way there and back. Matching is case-sensitive, and unknown text
// gives no level instead of falling back to normal.
TEST(MemoryPressureLevelTest, RawValuesTitlesAndUnknownText) {
    const struct {
        MemoryPressureLevel level;
        const char* raw;
        const char* title;
    } cases[] = {{MemoryPressureLevel::normal, "normal", "正常"},
                 {MemoryPressureLevel::elevated, "elevated", "偏高"},
                 {MemoryPressureLevel::high, "high", "紧张"}};
    for (const auto& c : cases) {
        EXPECT_EQ(rawValue(c.level), c.raw);
        EXPECT_EQ(title(c.level), c.title);
        EXPECT_EQ(MemoryPressureLevels::fromRaw(c.raw), c.level);
    }
    EXPECT_EQ(MemoryPressureLevels::fromRaw("High"), std::nullopt);
    EXPECT_EQ(MemoryPressureLevels::fromRaw(""), std::nullopt);
}

}  // namespace
}  // namespace nuvek
