/*
 * Checks the text form of ids from two UUID sources: random ones must be distinct and of version
 * 4, sequential ones must repeat from instance to instance. Both tests share one check of length,
 * hyphens and upper-case hex digits.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/linux/RandomUuidSource.h"
#include "platform/sim/SequentialUuidSource.h"

namespace nuvek {
namespace {

bool isUpperHyphenatedUuid(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

TEST(UuidSource, RandomIdsAreUpperCaseVersion4AndDistinct) {
    RandomUuidSource source;
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = source.next();
        ASSERT_TRUE(isUpperHyphenatedUuid(id)) << id;
        EXPECT_EQ(id[14], '4');
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(UuidSource, SequentialIdsAreDeterministicAndWellFormed) {
    SequentialUuidSource a, b;
    EXPECT_EQ(a.next(), b.next());
    // Both sources gave their first id in the comparison above, so this is the second one from a
    // and ends in 2.
    EXPECT_EQ(a.next(), "00000000-0000-4000-8000-000000000002");
    EXPECT_TRUE(isUpperHyphenatedUuid(a.next()));
}

}  // namespace
}  // namespace nuvek
