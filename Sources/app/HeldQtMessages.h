#pragma once

#include <QtGlobal>

namespace nuvek {

// Holds what Qt logs (its warnings about the environment, say) from construction until
// release(), then logs it as it would have; what was never released is dropped. The start-up
// makes the application object before it knows whether it runs at all: a copy that ends at once,
// because another copy answers or its folder or lock fails, says only why. Fatal messages are
// never held. One at a time per process; any thread may log meanwhile.
class HeldQtMessages {
  public:
    HeldQtMessages();
    // Drops what is still held.
    ~HeldQtMessages();
    HeldQtMessages(const HeldQtMessages&) = delete;
    HeldQtMessages& operator=(const HeldQtMessages&) = delete;

    // Puts the previous handler back and logs what was held, in order.
    void release();

  private:
    bool released_ = false;
};

}  // namespace nuvek
