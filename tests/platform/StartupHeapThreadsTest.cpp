#include "platform/linux/StartupHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace nuvek {
namespace {

// Each block is written on its own thread and freed on the caller's, once, never written after,
// whether by its release or at the end (the sanitizers watch all three), and the allocator goes on
// as before. It leaves this process's large blocks on the heap, as the program does.
TEST(StartupHeapThreads, EachBlockIsFreedOnceAndNotWrittenAfter) {
    // Likely carved from the released blocks while the writer may still run.
    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<std::size_t> sizes;
    const auto take = [&](std::size_t size) {
        blocks.push_back(std::make_unique<char[]>(size));
        sizes.push_back(size);
        std::memset(blocks.back().get(), 1, size);
    };
    {
        StartupHeap heap(std::size_t(2) << 20, std::size_t(4) << 20);
        heap.releaseEarly();
        heap.releaseEarly();
        take(64);
        take(std::size_t(1) << 20);
        heap.releaseLate();
        heap.releaseLate();
        take(std::size_t(3) << 20);
        take(std::size_t(1) << 20);
    }
    // The writer has ended with the heap: nothing it wrote lands in what was handed out.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const char* block = blocks[i].get();
        EXPECT_EQ(std::count(block, block + sizes[i], 1), std::ptrdiff_t(sizes[i])) << i;
    }
    { StartupHeap unreleased(std::size_t(1) << 20, std::size_t(1) << 20); }
    {
        StartupHeap lateFirst(std::size_t(1) << 20, std::size_t(1) << 20);
        lateFirst.releaseLate();
    }
    StartupHeap::settle();
    auto after = std::make_unique<char[]>(std::size_t(2) << 20);
    std::memset(after.get(), 2, std::size_t(2) << 20);
    EXPECT_EQ(after[12345], 2);
}

}  // namespace
}  // namespace nuvek
