#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>

namespace nuvek {

// Memory for the start-up, written ahead on a thread of its own.
//
// The first frame of the main window writes megabytes of memory the process has never used: the
// window's backing store, its widgets, their text and drawing caches. On a virtual machine the
// first write to a page costs tens of microseconds, far more than the write itself, and the main
// thread would pay it page by page in the middle of that frame. A StartupHeap takes a block from
// the allocator when the process starts, writes a byte of every page of it beside the main
// thread, and hands it back to the allocator before the window is built, so that the window's
// memory comes from pages already written. Large blocks stay on the heap during the start-up
// (the backing store is one), so that they too are served from it; settle() ends that.
class StartupHeap {
  public:
    explicit StartupHeap(std::size_t bytes);
    // Releases the block if release() has not.
    ~StartupHeap();
    StartupHeap(const StartupHeap&) = delete;
    StartupHeap& operator=(const StartupHeap&) = delete;

    // Gives the block back to the allocator, written as far as the writer got: the pages after
    // are written later by whoever uses them, as without it. The allocator hands a freed block
    // out from its start, where the writing began.
    void release();
    // The start-up is over: large blocks are mapped apart again, and the free memory the start-up
    // left on the heap goes back to the system.
    static void settle();

  private:
    char* block_ = nullptr;
    // Shared with the writer, which may be told to stop before it is joined.
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::thread writer_;
};

}  // namespace nuvek
