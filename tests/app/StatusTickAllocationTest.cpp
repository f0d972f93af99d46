// The status-metrics timer fires every second for the whole run: while nothing it shows changes
// it must not allocate. This file replaces the global allocation functions of this test program,
// so that they count what the current thread allocates while a test asks them to.

#include <gtest/gtest.h>

#include "platform/linux/ProcSystemStatistics.h"
#include "status/SystemMonitor.h"
#include "support/CountingAllocationFunctions.h"
#include "support/app/ShellFixture.h"

namespace nuvek::test {
namespace {

class StatusTickAllocationTest : public ShellFixture {};

TEST_F(StatusTickAllocationTest, AnUnchangedSecondAllocatesNothing) {
    AppDelegate& shell = bootstrapped();
    shell.statusMetricsTick();  // the first sample is shown
    EXPECT_EQ(allocationsDuring([&] { shell.statusMetricsTick(); }), 0u);
    // A change is drawn, and costs what drawing costs.
    statistics->setMemory(17179869184ULL, 11274289152ULL / 2);
    shell.statusMetricsTick();
    EXPECT_EQ(item(AppDelegate::memoryStatusItemAutosaveName)->look().title, "M33%");
}

TEST_F(StatusTickAllocationTest, SamplingTheSystemCountersAllocatesNothing) {
    SystemMonitor monitor(std::make_shared<ProcSystemStatistics>(), time.clock);
    monitor.sample();  // the files and the socket are opened by the first
    EXPECT_EQ(allocationsDuring([&] { monitor.sample(); }), 0u);
}

}  // namespace
}  // namespace nuvek::test
