#pragma once

#include <functional>

namespace nuvek {

// A thread's own loop: whoever runs it turns it until it is stopped, and everything handed to it
// runs there in submission order. Event taps deliver their events through the loop they were
// added to, so a tap's callback always runs on that loop's thread.
class RunLoop {
  public:
    using Work = std::function<void()>;

    virtual ~RunLoop() = default;

    // Runs submitted work on the calling thread until stop(); returns at once when stop() came
    // first, so a thread that is told to stop before it starts turning never runs on.
    virtual void run() = 0;
    // Thread-safe. False once the loop is stopped: the work is dropped without running.
    [[nodiscard]] virtual bool perform(Work work) = 0;
    // Thread-safe and final. run() returns after the work in progress; work not yet run is
    // dropped.
    virtual void stop() = 0;
    virtual bool isStopped() const = 0;
    // Whether the calling thread is the one turning the loop.
    virtual bool isCurrent() const = 0;
};

}  // namespace nuvek
