#pragma once

#include <functional>

namespace nuvek {

// A background queue that runs submitted work one item at a time, in submission order.
class SerialQueue {
  public:
    using Work = std::function<void()>;

    virtual ~SerialQueue() = default;
    virtual void async(Work work) = 0;
};

}  // namespace nuvek
