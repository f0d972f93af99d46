#include "platform/linux/StartupHeap.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace nuvek {

namespace {

// Blocks up to this size come from the heap (glibc's largest threshold). Setting it ends glibc's
// own adjustment of the threshold, which starts at 128 KiB and rises to the size of each large
// block freed, up to this.
constexpr int mapThreshold = 32 * 1024 * 1024 - 1;

}  // namespace

StartupHeap::StartupHeap(std::size_t earlyBytes, std::size_t lateBytes) {
    // Without it the blocks, and the backing store after them, would be mapped apart: the first
    // from pages nobody reuses, the second from fresh ones.
    mallopt(M_MMAP_THRESHOLD, mapThreshold);
    early_ = {static_cast<char*>(std::malloc(earlyBytes)), earlyBytes};
    late_ = {static_cast<char*>(std::malloc(lateBytes)), lateBytes};
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    writer_ = std::thread([this, page] {
        write(early_, page);
        write(late_, page);
    });
}

StartupHeap::~StartupHeap() {
    releaseEarly();
    releaseLate();
    writer_.join();
}

void StartupHeap::write(Block& block, std::size_t page) {
    for (std::size_t at = 0;; at += page) {
        // A page's first write may take tens of microseconds, which a release waits at most.
        std::lock_guard lock(mutex_);
        if (!block.start || at >= block.bytes) return;
        block.start[at] = 0;
    }
}

void StartupHeap::release(Block& block) {
    char* start = nullptr;
    {
        std::lock_guard lock(mutex_);
        start = std::exchange(block.start, nullptr);
    }
    std::free(start);
}

void StartupHeap::releaseEarly() {
    release(early_);
}

void StartupHeap::releaseLate() {
    release(late_);
}

void StartupHeap::settle() {
    malloc_trim(0);
}

}  // namespace nuvek
