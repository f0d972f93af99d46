#pragma once

#include "platform/InputEvent.h"

namespace nuvek {

// Posts synthetic keyboard events at the HID level (from an event source with the combined
// session state), as if typed on the keyboard: the front application receives them.
class KeyEventPoster {
  public:
    virtual ~KeyEventPoster() = default;

    // False when the event could not be created (nothing was posted).
    [[nodiscard]] virtual bool post(const InputEvent& event) = 0;
};

}  // namespace nuvek
