#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace nuvek {

// Calls `onReadable` on the Qt event loop whenever the descriptor has data, so that a
// connection another library reads (an X server's) is served without polling.
class QtDescriptorWatch {
  public:
    QtDescriptorWatch(int descriptor, std::function<void()> onReadable);
    ~QtDescriptorWatch();
    QtDescriptorWatch(const QtDescriptorWatch&) = delete;
    QtDescriptorWatch& operator=(const QtDescriptorWatch&) = delete;

  private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace nuvek
