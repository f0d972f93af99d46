/*
 * Checks that a parent process id is read from the whole text or not at all: an optional sign,
 * then ASCII digits.
 */
#include <gtest/gtest.h>

#include "sleep-status/ParentProcessId.h"

namespace nuvek::test {
namespace {

TEST(ParentProcessIdTest, ReadsOnlyASignedDecimalWithinThirtyTwoBits) {
    struct Case {
        std::optional<std::string_view> text;
        std::int32_t expected;
    };
    // 2147483647 is kept, while 2147483648 gives 0 instead of wrapping or stopping at the limit. A
    // result of 0 therefore means "0" itself, absent text or rejected text.
    const Case cases[] = {
        {"4242", 4242},
        {"+4242", 4242},
        {"-7", -7},
        {"007", 7},
        {"0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999999", 0},
        {std::nullopt, 0},
        {"", 0},
        {"+", 0},
        {"-", 0},
        {" 4242", 0},
        {"4242 ", 0},
        {"\t4242", 0},
        {"42a", 0},
        {"0x10", 0},
        {"+-4", 0},
        {"４２", 0},  // full-width digits are not ASCII
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parentProcessId(c.text), c.expected)
            << "\"" << (c.text ? std::string(*c.text) : "<absent>") << "\"";
    }
}

}  // namespace
}  // namespace nuvek::test
