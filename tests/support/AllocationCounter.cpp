/*
 * Keeps the switch and the count per thread, so allocations other threads make during a
 * measurement stay out of it.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>

namespace nuvek::test {

namespace {
thread_local bool countingAllocations = false;
thread_local std::size_t allocationsCounted = 0;
}  // namespace

void* countedAllocation(std::size_t size) noexcept {
    if (countingAllocations) ++allocationsCounted;
    // malloc(0) may return null, which the throwing operator new would take for exhausted memory.
    return std::malloc(size == 0 ? 1 : size);
}

void startCountingAllocations() noexcept {
    allocationsCounted = 0;
    countingAllocations = true;
}

std::size_t stopCountingAllocations() noexcept {
    countingAllocations = false;
    return allocationsCounted;
}

}  // namespace nuvek::test
