#pragma once

// Counts the allocations made on each thread, for benchmarks of paths that must not allocate.
// The global allocation functions may be replaced once per program: include this in exactly one
// source file of a benchmark.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t allocationsOnThisThread = 0;

// Runs `body` per iteration and reports the allocations per iteration on this thread.
template <class Body>
void measureAllocations(benchmark::State& state, Body body) {
    const std::size_t before = allocationsOnThisThread;
    for (auto _ : state) body();
    state.counters["allocs/event"] =
        benchmark::Counter(static_cast<double>(allocationsOnThisThread - before) /
                           static_cast<double>(state.iterations()));
}

}  // namespace

// Out of line, so that the compiler never sees a malloc'd pointer reach free() through an inlined
// delete and mistakes the pair for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++allocationsOnThisThread;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return ::operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
