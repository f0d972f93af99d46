#pragma once

// Replaces the global allocation functions with ones that count (support/AllocationCounter.h).
// A program may replace them only once: include this in exactly one source file of a test
// executable, and never from a header or a file of the shared support library.

#include <cstdlib>
#include <new>

#include "support/AllocationCounter.h"

namespace nuvek::test {
namespace {
void* countedAllocationOrThrow(std::size_t size) {
    if (void* memory = countedAllocation(size)) return memory;
    throw std::bad_alloc();
}
}  // namespace
}  // namespace nuvek::test

// Every plain form is replaced, so that whatever allocates here is released by the same pair.
void* operator new(std::size_t size) {
    return nuvek::test::countedAllocationOrThrow(size);
}
void* operator new[](std::size_t size) {
    return nuvek::test::countedAllocationOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return nuvek::test::countedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return nuvek::test::countedAllocation(size);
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
