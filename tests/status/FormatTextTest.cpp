// Byte counts and rates as the memory item and the status page show them.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "status/FormatBytes.h"
#include "status/FormatRate.h"

namespace nuvek {
namespace {

TEST(FormatBytesTest, OneThousandTwentyFourBased) {
    const std::pair<std::uint64_t, std::string> cases[] = {
        {0, "0 KB"},
        {1, "0 KB"},
        {1023, "1 KB"},
        {1048575, "1024 KB"},
        {1048576, "1.0 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.0 GB"},
        {17179869184ULL, "16.0 GB"},
        {~0ULL, "17179869184.0 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(formatBytes(bytes), text) << bytes;
}

TEST(FormatRateTest, OneThousandBasedWithNothingAsZeroKilobytes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Negative, NaN and infinite rates share the text of exact zero, while a tiny positive rate
    // such as 0.4 stays in B/s. MB/s has no larger unit above it.
    const std::pair<double, std::string> cases[] = {
        {0, "0 KB/s"},           {-5, "0 KB/s"},         {nan, "0 KB/s"},
        {infinity, "0 KB/s"},    {0.4, "0 B/s"},         {999, "999 B/s"},
        {999.6, "1000 B/s"},  // rounding does not move it into the next unit
        {1000, "1 KB/s"},        {999'999, "1000 KB/s"}, {1'000'000, "1.0 MB/s"},
        {1'500'000, "1.5 MB/s"}, {2.5e9, "2500.0 MB/s"},
    };
    for (const auto& [rate, text] : cases) EXPECT_EQ(formatRate(rate), text) << rate;
}

}  // namespace
}  // namespace nuvek
