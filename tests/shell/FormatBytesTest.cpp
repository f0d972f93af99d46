// Byte counts as the memory item shows them.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "shell/FormatBytes.h"

namespace nuvek {
namespace {

// The unit is chosen before rounding: 1048575 bytes are still below 1 MB, so they show as 1024 KB.
// KB takes no decimals, while MB and GB take one.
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
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(formatBytes(bytes), text) << bytes;
}

}  // namespace
}  // namespace nuvek
