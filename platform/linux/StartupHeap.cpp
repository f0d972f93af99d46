#include "platform/linux/StartupHeap.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <stop_token>

namespace nuvek {

namespace {

// Blocks up to this size come from the heap (glibc's largest threshold). Setting it ends glibc's
// own adjustment of the threshold, which starts at 128 KiB and rises to the size of each large
// block freed, up to this.
constexpr int mapThreshold = 32 * 1024 * 1024 - 1;

}  // namespace

StartupHeap::StartupHeap(std::size_t bytes) {
    // Without it the block, and the backing store after it, would be mapped apart: the first
    // from pages nobody reuses, the second from fresh ones.
    mallopt(M_MMAP_THRESHOLD, mapThreshold);
    block_ = static_cast<char*>(std::malloc(bytes));
    if (!block_) return;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    writer_ = std::jthread([block = block_, bytes, page](const std::stop_token& stop) {
        for (std::size_t at = 0; at < bytes && !stop.stop_requested(); at += page) block[at] = 0;
    });
}

StartupHeap::~StartupHeap() {
    release();
}

void StartupHeap::release() {
    writer_.request_stop();
    if (writer_.joinable()) writer_.join();
    std::free(block_);
    block_ = nullptr;
}

void StartupHeap::settle() {
    malloc_trim(0);
}

}  // namespace nuvek
