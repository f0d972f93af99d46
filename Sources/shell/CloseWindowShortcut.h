#pragma once

#include <string_view>

namespace nuvek {

// A key-down as the Command-W monitor sees it: the four modifiers that count (Caps Lock and
// the function key do not) and the key's characters ignoring modifiers.
struct KeyDownModifiers {
    bool shift = false;
    bool control = false;
    bool option = false;
    bool command = false;  // the primary modifier (Ctrl on Linux)
};

// Exactly the primary modifier with "w" (either case).
bool isCloseWindowShortcut(const KeyDownModifiers& modifiers,
                           std::string_view charactersIgnoringModifiers);

}  // namespace nuvek
