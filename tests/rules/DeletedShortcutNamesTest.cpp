/*
 * Exercises the list of rule names the user has deleted, kept as a string array in the user
 * defaults. Marking a name trims it, merges it with what can be read from the store and writes the
 * result back sorted; reading returns the stored names as a set. MemoryUserDefaults stands in for
 * the real store, so a test can also plant values of the wrong type.
 */
#include <gtest/gtest.h>

#include "platform/sim/MemoryUserDefaults.h"
#include "rules/DeletedShortcutNames.h"

namespace nuvek {
namespace {

using Names = std::vector<std::string>;

Names storedNames(const UserDefaults& defaults) {
    return defaults.stringArray(deletedShortcutNamesDefaultsKey).valueOr({});
}

TEST(DeletedShortcutNames, MarkedNamesAreTrimmedUniqueAndSorted) {
    MemoryUserDefaults defaults;
    // The first two names are equal once Unicode white space is trimmed, so four calls store three
    // names.
    markShortcutNameDeleted(defaults, "  窗口化全屏\n");
    markShortcutNameDeleted(defaults, "\u3000窗口化全屏\u00A0\u2028");
    markShortcutNameDeleted(defaults, "\t打开 Chrome\r\n");
    markShortcutNameDeleted(defaults, "\u2003A 规则\u202F");
    EXPECT_EQ(storedNames(defaults), (Names{"A 规则", "打开 Chrome", "窗口化全屏"}));
    EXPECT_EQ(deletedShortcutNames(defaults),
              (std::set<std::string>{"A 规则", "打开 Chrome", "窗口化全屏"}));
}

TEST(DeletedShortcutNames, BlankNameWritesNothing) {
    MemoryUserDefaults defaults;
    markShortcutNameDeleted(defaults, " \u3000\n\u00A0");
    markShortcutNameDeleted(defaults, "");
    // The key itself must be missing: a blank name may not even create an empty list.
    EXPECT_FALSE(defaults.hasValue(deletedShortcutNamesDefaultsKey));
}

TEST(DeletedShortcutNames, MistypedValueReadsAsEmptyAndIsReplaced) {
    MemoryUserDefaults defaults;
    defaults.set(deletedShortcutNamesDefaultsKey, PlistValue("窗口化全屏"));
    EXPECT_TRUE(deletedShortcutNames(defaults).empty());
    // One element that is not a string makes the whole array count as unreadable, so "a" is not
    // returned either.
    defaults.set(deletedShortcutNamesDefaultsKey, PlistValue(PlistValue::Array{"a", 1}));
    EXPECT_TRUE(deletedShortcutNames(defaults).empty());

    // An unreadable value counts as empty here too, so the new name replaces it.
    markShortcutNameDeleted(defaults, "b");
    EXPECT_EQ(storedNames(defaults), Names{"b"});
}

TEST(DeletedShortcutNames, ReadingKeepsNamesAsStoredAndMarkingSortsThem) {
    MemoryUserDefaults defaults;
    defaults.setStringArray(deletedShortcutNamesDefaultsKey, {"z", " a ", "z"});
    // Reading does not trim, so " a " keeps its spaces; the second "z" goes because the result is
    // a set.
    EXPECT_EQ(deletedShortcutNames(defaults), (std::set<std::string>{" a ", "z"}));
    markShortcutNameDeleted(defaults, "m");
    // Marking one name rewrites the whole list, which sorts it and drops the repeat. " a " comes
    // first because a space sorts before letters.
    EXPECT_EQ(storedNames(defaults), (Names{" a ", "m", "z"}));
}

}  // namespace
}  // namespace nuvek
