// Command-W as the windows read it from a key-down.

#include <gtest/gtest.h>

#include <string>

#include "shell/CloseWindowShortcut.h"

namespace nuvek {
namespace {

// Command has to be the only modifier held: Shift, Option or Control beside it, or no modifier at
// all, leaves the window open. The letter counts in either case, so a capital W without Shift, as
// Caps Lock gives, still closes.
TEST(CloseWindowShortcutTest, OnlyThePrimaryModifierAloneWithW) {
    struct Case {
        KeyDownModifiers modifiers;
        std::string characters;
        bool closes;
    };
    const Case cases[] = {
        {{.command = true}, "w", true},
        {{.command = true}, "W", true},
        {{.shift = true, .command = true}, "w", false},
        {{.option = true, .command = true}, "w", false},
        {{.control = true, .command = true}, "w", false},
        {{}, "w", false},
        {{.command = true}, "q", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isCloseWindowShortcut(c.modifiers, c.characters), c.closes) << c.characters;
    }
}

}  // namespace
}  // namespace nuvek
