#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "rules/Joined.h"

namespace nuvek {
namespace {

// Empty parts are parts: a separator stands between every two, whatever they hold.
TEST(JoinedTest, PutsTheSeparatorBetweenEveryTwoParts) {
    EXPECT_EQ(joined(std::vector<std::string>{}, "+"), "");
    EXPECT_EQ(joined(std::vector<std::string>{"甲"}, "、"), "甲");
    EXPECT_EQ(joined(std::vector<std::string>{"", "乙", ""}, "、"), "、乙、");
    EXPECT_EQ(joined(std::set<std::string>{"shift", "command"}, "+"), "command+shift");
    EXPECT_EQ(joined(std::array<std::string_view, 3>{"⌃", "⌘", "F"}, " + "), "⌃ + ⌘ + F");
}

}  // namespace
}  // namespace nuvek
