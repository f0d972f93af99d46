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
    // The same for a menu's key equivalent the program sends itself (paste, close the window),
    // whose command stands for the platform's primary modifier; a combination a person recorded
    // goes through post().
    [[nodiscard]] virtual bool postKeyEquivalent(const InputEvent& event) { return post(event); }
};

}  // namespace nuvek
