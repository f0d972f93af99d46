// Logging sits on key and scroll event paths: while it is off a call must not allocate. The
// global allocation functions of this test program count what the current thread allocates
// while a test asks them to.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "linux/PlistUserDefaults.h"
#include "shell/AppDiagnostics.h"
#include "sim/InlineSerialQueue.h"
#include "sim/ManualClock.h"
#include "support/TemporaryFolder.h"

namespace {
thread_local bool countingAllocations = false;
thread_local std::size_t allocationsCounted = 0;
}  // namespace

namespace {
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

namespace nuvek {
namespace {

template <class Work>
std::size_t allocationsDuring(Work work) {
    allocationsCounted = 0;
    countingAllocations = true;
    work();
    countingAllocations = false;
    return allocationsCounted;
}

TEST(AppDiagnosticsAllocation, ACallWhileOffAllocatesNothingAndOneWhileOnDoes) {
    test::TemporaryFolder folder;
    auto defaults = PlistUserDefaults::open(folder.paths(), PlistUserDefaults::standardDomain);
    AppDiagnostics::configure({
        .defaults = defaults,
        .clock = std::make_shared<ManualClock>(),
        .paths = folder.paths(),
        .environment = [](const std::string&) -> std::optional<std::string> { return "0"; },
        .queue = std::make_shared<InlineSerialQueue>(),
    });
    const auto logTwoFields = [] {
        AppDiagnostics::log("scroll_event_received", {{"deltaY", "-12"}, {"phase", "changed"}});
    };

    EXPECT_EQ(allocationsDuring(logTwoFields), 0u) << "setting absent";
    defaults->set("diagnosticsEnabled", false);
    EXPECT_EQ(allocationsDuring(logTwoFields), 0u) << "setting false";
    EXPECT_EQ(allocationsDuring([] { (void)AppDiagnostics::isEnabled(); }), 0u);

    defaults->set("diagnosticsEnabled", true);
    EXPECT_GT(allocationsDuring(logTwoFields), 0u) << "the counting itself works";
    AppDiagnostics::reset();
}

}  // namespace
}  // namespace nuvek
