#pragma once

#include <cstddef>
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
// memory comes from pages already written. Large blocks (the backing store is one) are served
// from the heap too, from the start: where glibc's own threshold would move to once such a block
// had been freed, and where a window's backing store, made again at every resize, is reused
// instead of mapped afresh.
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
    // The start-up is over: the free memory it left on the heap goes back to the system.
    static void settle();

  private:
    char* block_ = nullptr;
    std::jthread writer_;
};

}  // namespace nuvek
