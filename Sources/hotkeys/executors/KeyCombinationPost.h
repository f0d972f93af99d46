#pragma once

#include <string_view>

#include "platform/KeyEventPoster.h"

namespace nuvek {

// Posts the combination a hot-key text names ("⌃ ⌥ K"), key-down then key-up, with exactly its
// modifiers; false when the text names no combination (nothing is posted). `keyEquivalent`: the
// program's own menu key equivalent (paste, close the window) rather than a combination a person
// recorded (see KeyEventPoster).
bool postKeyCombination(KeyEventPoster& poster, std::string_view text, bool keyEquivalent);

}  // namespace nuvek
