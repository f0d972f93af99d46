#include <gtest/gtest.h>

#include "platform/PlistCodec.h"

namespace nuvek {
namespace {

TEST(PlistCodec, EveryValueTypeSurvivesAnXmlRoundTrip) {
    const PlistValue::Dictionary original{
        {"flag", true},
        {"count", std::int64_t{-42}},
        {"big", std::int64_t{1} << 40},
        {"ratio", 0.25},
        {"name", std::string("云杉工坊")},
        {"bytes", PlistValue::Data{0, 1, 254, 255}},
        {"when", PlistValue::Date(std::chrono::seconds(1'800'000'000))},
        {"list", PlistValue::Array{std::string("a"), std::int64_t{2}}},
        {"nested", PlistValue::Dictionary{{"inner", false}}},
    };
    auto parsed = parsePropertyList(xmlPropertyList(original));
    ASSERT_TRUE(parsed) << parsed.error().description;
    EXPECT_EQ(*parsed, PlistValue(original));
}

TEST(PlistCodec, EmptyDataRoundTripsAndDatesBeyondTheFormatArePinnedNotWrapped) {
    const auto farFuture = PlistValue::Date(std::chrono::seconds(8'000'000'000));  // year 2223
    auto parsed = parsePropertyList(xmlPropertyList(
        PlistValue::Dictionary{{"empty", PlistValue::Data{}}, {"late", farFuture}}));
    ASSERT_TRUE(parsed);
    const auto& dictionary = *parsed->as<PlistValue::Dictionary>();
    EXPECT_EQ(dictionary.at("empty"), PlistValue(PlistValue::Data{}));
    const auto late = *dictionary.at("late").as<PlistValue::Date>();
    EXPECT_GT(late, PlistValue::Date(std::chrono::seconds(3'000'000'000)));  // after 2065
    EXPECT_LE(late, farFuture);
}

TEST(PlistCodec, GarbageIsAnErrorNotACrash) {
    for (std::string_view bytes : {std::string_view(""), std::string_view("not a plist"),
                                   std::string_view("<?xml version=\"1.0\"?><plist><dict><key>a"),
                                   std::string_view("bplist00\x01\x02", 10)}) {
        EXPECT_FALSE(parsePropertyList(bytes)) << bytes;
    }
}

}  // namespace
}  // namespace nuvek
