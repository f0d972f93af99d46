#pragma once

#include <cstddef>

namespace nuvek::test {

// Counts what the current thread allocates while a test asks. The counting only happens in a
// test program whose global allocation functions are replaced by
// "support/CountingAllocationFunctions.h".

// Allocates with malloc (one byte for an empty request), counting it while counting is on.
void* countedAllocation(std::size_t size) noexcept;
void startCountingAllocations() noexcept;
// Stops counting and gives the number of allocations since the start.
std::size_t stopCountingAllocations() noexcept;

template <class Work>
std::size_t allocationsDuring(Work&& work) {
    startCountingAllocations();
    work();
    return stopCountingAllocations();
}

}  // namespace nuvek::test
