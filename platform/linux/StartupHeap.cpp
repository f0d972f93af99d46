#include "platform/linux/StartupHeap.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

namespace nuvek {

namespace {

// glibc's own default: blocks from 128 KiB on are mapped apart and unmapped when freed.
constexpr int defaultMapThreshold = 128 * 1024;
// During the start-up every block up to this size comes from the heap.
constexpr int startupMapThreshold = 32 * 1024 * 1024 - 1;

}  // namespace

StartupHeap::StartupHeap(std::size_t bytes) {
    // Without it the block, and the backing store after it, would be mapped apart: the first
    // from pages nobody reuses, the second from fresh ones.
    mallopt(M_MMAP_THRESHOLD, startupMapThreshold);
    block_ = static_cast<char*>(std::malloc(bytes));
    if (!block_) return;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    writer_ = std::thread([block = block_, bytes, page, stop = stop_] {
        for (std::size_t at = 0; at < bytes && !stop->load(std::memory_order_relaxed); at += page) {
            block[at] = 0;
        }
    });
}

StartupHeap::~StartupHeap() {
    release();
}

void StartupHeap::release() {
    stop_->store(true, std::memory_order_relaxed);
    if (writer_.joinable()) writer_.join();
    std::free(block_);
    block_ = nullptr;
}

void StartupHeap::settle() {
    mallopt(M_MMAP_THRESHOLD, defaultMapThreshold);
    malloc_trim(0);
}

}  // namespace nuvek
