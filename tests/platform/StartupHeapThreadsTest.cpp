#include "platform/linux/StartupHeap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace nuvek {
namespace {

// The block is written on its own thread and freed on the caller's, after the writer ended,
// once, whether by release() or at the end (the sanitizers watch both), and the allocator goes on
// as before. It leaves this process's large blocks on the heap, as the program does.
TEST(StartupHeapThreads, TheBlockIsFreedOnceAfterItsWriterEnds) {
    {
        StartupHeap heap(std::size_t(4) << 20);
        heap.release();
        heap.release();
        std::vector<std::unique_ptr<char[]>> blocks;
        for (const std::size_t size :
             {std::size_t(64), std::size_t(3) << 20, std::size_t(1) << 20}) {
            blocks.push_back(std::make_unique<char[]>(size));
            std::memset(blocks.back().get(), 1, size);
        }
    }
    { StartupHeap unreleased(std::size_t(1) << 20); }
    StartupHeap::settle();
    auto after = std::make_unique<char[]>(std::size_t(2) << 20);
    std::memset(after.get(), 2, std::size_t(2) << 20);
    EXPECT_EQ(after[12345], 2);
}

}  // namespace
}  // namespace nuvek
