// The memory use the memory item shows, from /proc/meminfo.

#include <gtest/gtest.h>

#include "platform/linux/SystemMemorySample.h"

namespace nuvek {
namespace {

// Parses meminfo texts, whose kB count 1024 bytes: 16384 kB less 2048 available leaves 14336 kB,
// or 14680064 bytes, whatever MemFree says; a missing MemAvailable gives empty figures, and only
// the last check reads the real machine.
TEST(SystemMemorySampleTest, UsedIsTotalMinusAvailable) {
    const MemoryFigures figures = memoryFiguresFromMeminfo(
        "MemTotal:       16384 kB\nMemFree:         1024 kB\nMemAvailable:    2048 kB\n");
    EXPECT_EQ(figures, (MemoryFigures{16777216, 14680064, "偏高"}));
    EXPECT_EQ(memoryFiguresFromMeminfo("MemTotal: 100 kB\nMemAvailable: 5 kB\n").pressureTitle,
              "紧张");
    EXPECT_EQ(memoryFiguresFromMeminfo("MemTotal: 100 kB\n"), MemoryFigures{});
    EXPECT_EQ(memoryFiguresFromMeminfo("garbage"), MemoryFigures{});
    EXPECT_GT(sampleSystemMemory().totalBytes, 0u);
}

}  // namespace
}  // namespace nuvek
