/*
 * Recognises the close-window key press; any other counted modifier rules it out, so
 * Command-Shift-W does not match.
 */
#include "shell/CloseWindowShortcut.h"

namespace nuvek {

bool isCloseWindowShortcut(const KeyDownModifiers& modifiers,
                           std::string_view charactersIgnoringModifiers) {
    const bool onlyCommand =
        modifiers.command && !modifiers.shift && !modifiers.control && !modifiers.option;
    return onlyCommand &&
           (charactersIgnoringModifiers == "w" || charactersIgnoringModifiers == "W");
}

}  // namespace nuvek
