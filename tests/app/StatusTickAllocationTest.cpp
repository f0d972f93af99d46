// The status-metrics timer fires every second for the whole run: while nothing it shows changes
// it must not allocate. The global allocation functions of this test program count what the
// current thread allocates while a test asks them to.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "ShellFixture.h"
#include "app/SystemMemorySample.h"

namespace {
thread_local bool countingAllocations = false;
thread_local std::size_t allocationsCounted = 0;

void* countedAllocation(std::size_t size) noexcept {
    if (countingAllocations) ++allocationsCounted;
    return std::malloc(size == 0 ? 1 : size);
}
void* countedAllocationOrThrow(std::size_t size) {
    if (void* memory = countedAllocation(size)) return memory;
    throw std::bad_alloc();
}
}  // namespace

// Every plain form is replaced, so that whatever allocates here is released by the same pair.
void* operator new(std::size_t size) {
    return countedAllocationOrThrow(size);
}
void* operator new[](std::size_t size) {
    return countedAllocationOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return countedAllocation(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}

namespace nuvek::test {
namespace {

template <class Work>
std::size_t allocationsDuring(Work&& work) {
    allocationsCounted = 0;
    countingAllocations = true;
    work();
    countingAllocations = false;
    return allocationsCounted;
}

class StatusTickAllocationTest : public ShellFixture {};

TEST_F(StatusTickAllocationTest, AnUnchangedSecondAllocatesNothing) {
    AppDelegate& shell = bootstrapped();
    shell.statusMetricsTick();  // the first sample is shown
    EXPECT_EQ(allocationsDuring([&] { shell.statusMetricsTick(); }), 0u);
    // A change is drawn, and costs what drawing costs.
    memory.usedBytes /= 2;
    shell.statusMetricsTick();
    EXPECT_EQ(item(AppDelegate::memoryStatusItemAutosaveName)->look().title, "M33%");
}

TEST_F(StatusTickAllocationTest, ReadingTheSystemCountersAllocatesNothing) {
    EXPECT_EQ(allocationsDuring([] { sampleSystemMemory(); }), 0u);
}

}  // namespace
}  // namespace nuvek::test
