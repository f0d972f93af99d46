/*
 * Checks that a bundle's Info.plist is taken whole or not at all. Each case builds a small binary
 * property list, writes it into a bundle folder and reads the bundle back. The bundle itself is
 * found in every case; only its information depends on the file.
 */
#include "platform/ApplicationBundle.h"

#include <gtest/gtest.h>

#include "platform/posix/ApplicationBundleFileReader.h"
#include "support/TemporaryFolder.h"
#include "support/platform/BinaryPlistBytes.h"

namespace nuvek {
namespace {

namespace bplist = test::bplist;
using namespace std::string_literals;

// Each holds a well-formed identifier beside a second entry; when that entry cannot be read, a
// lookup must neither abort nor trust half of the document.
TEST(ApplicationBundle, AnInfoPlistThatCannotBeReadWholeLeavesTheBundleWithoutInformation) {
    const std::string identifierKey = bplist::ascii("CFBundleIdentifier");
    const std::string identifier = bplist::ascii("com.example.x");
    const auto withSecondEntry = [&](const std::string& key, const std::string& value) {
        // The numbers refer to the document's objects by position, the dictionary being 0: keys 1
        // and 2, values 3 and 4. The identifier is thus the first pair, and reordering the list
        // would mix keys and values.
        return bplist::document(
            {bplist::dictionary({1, 2}, {3, 4}), identifierKey, key, identifier, value});
    };
    const struct {
        const char* name;
        std::string info;
        // Rows that leave this out expect an unreadable file, so only the plain one sets it.
        bool readable = false;
    } cases[] = {
        {"a plain second entry", withSecondEntry(bplist::ascii("CFBundleName"), bplist::ascii("X")),
         true},
        {"U+0000 in a key", withSecondEntry(bplist::utf16(u"a\0é"s), bplist::ascii("v"))},
        {"U+0000 in a value",
         withSecondEntry(bplist::ascii("CFBundleName"), bplist::utf16(u"Na\0me"s))},
        {"a date no clock holds", withSecondEntry(bplist::ascii("Built"), bplist::date(1e15))},
    };
    test::TemporaryFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = folder.path() / (std::string(c.name) + ".app");
        test::writeTextFile(url / "Contents" / "Info.plist", c.info);
        const auto bundle = readApplicationBundle(url);
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->url, url);
        if (c.readable) {
            EXPECT_EQ(bundle->bundleIdentifier(), "com.example.x");
            EXPECT_EQ(bundle->info.size(), 2u);
        } else {
            // The identifier is well formed in every case, yet it must not be reported when the
            // entry beside it is unreadable.
            EXPECT_TRUE(bundle->info.empty());
            EXPECT_FALSE(bundle->bundleIdentifier());
        }
    }
}

}  // namespace
}  // namespace nuvek
