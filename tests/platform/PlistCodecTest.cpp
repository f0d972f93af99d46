/*
 * Checks the property list codec in both directions, for the XML and the binary form. Round trips
 * run encodePropertyList and then parsePropertyList, so either half may be the one that refuses;
 * documents from other writers are built by hand, with xmlDocument or the bplist helpers, and go
 * to the parser alone. Apart from plain garbage, a refusal is matched on a piece of its error
 * text, so a failure for an unrelated reason does not pass as the expected one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/PlistCodec.h"
#include "support/platform/BinaryPlistBytes.h"

namespace nuvek {
namespace {

using namespace std::string_literals;
using Date = PlistValue::Date;
using Micros = std::chrono::microseconds;
namespace bplist = test::bplist;

constexpr PlistFormat kFormats[] = {PlistFormat::xml, PlistFormat::binary};
// Binary property lists count seconds from the start of 2001, so this offset turns their dates
// into seconds since 1970.
constexpr std::int64_t kSecondsTo2001 = 978'307'200;

const char* nameOf(PlistFormat format) {
    return format == PlistFormat::xml ? "xml" : "binary";
}

Date dateAtMicros(std::int64_t microsSince1970) {
    return Date(Micros(microsSince1970));
}
Date dateAtSeconds(std::int64_t secondsSince1970) {
    return dateAtMicros(secondsSince1970 * 1'000'000);
}

// Hands back the encoder's error when encoding fails, so a caller sees one failure and cannot tell
// from it which half refused. The parser is not told the form and has to recognise it from the
// bytes.
Expected<PlistValue> roundTrip(const PlistValue& value, PlistFormat format) {
    auto encoded = encodePropertyList(value, format);
    if (!encoded) return encoded.error();
    return parsePropertyList(*encoded);
}

// The body is pasted in unescaped, which lets a test place raw markup or a U+0000 byte inside the
// document.
std::string xmlDocument(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">" + body + "</plist>";
}

TEST(PlistCodec, EveryValueTypeSurvivesARoundTripInBothForms) {
    // The integer types are spelled out because equality covers the type as well as the number.
    // The value 1 << 40 does not fit in 32 bits, so a narrowed integer would show up here.
    const PlistValue::Dictionary original{
        {"flag", true},
        {"count", std::int64_t{-42}},
        {"big", std::int64_t{1} << 40},
        {"ratio", 0.25},
        {"name", std::string("云杉工坊 😀")},
        {"bytes", PlistValue::Data{0, 1, 254, 255}},
        {"empty", PlistValue::Data{}},
        {"when", PlistValue::Date(std::chrono::seconds(1'800'000'000))},
        {"list", PlistValue::Array{std::string("a"), std::int64_t{2}}},
        {"nested", PlistValue::Dictionary{{"inner", false}}},
    };
    for (PlistFormat format : kFormats) {
        auto parsed = roundTrip(original, format);
        ASSERT_TRUE(parsed) << nameOf(format) << ": " << parsed.error().description;
        EXPECT_EQ(*parsed, PlistValue(original)) << nameOf(format);
    }
    // A match of rfind at position 0 means the text starts with the prefix; no format is passed,
    // so this pins down the default.
    EXPECT_EQ(encodePropertyList(original).value().rfind("<?xml", 0), 0u) << "XML by default";
}

// A date must come back exactly or not at all, never rounded. The XML form keeps whole seconds
// only, the binary form goes down to the microsecond, and both refuse what lies outside a signed
// 32-bit count of seconds around 2001.
TEST(PlistCodec, DatesRoundTripExactlyOrAreRefused) {
    // The span runs from 978307200 - 2147483648 = -1169176448 to 978307200 + 2147483647 =
    // 3125790847 seconds since 1970. The cases sit on both ends and one second beyond each.
    constexpr std::int64_t first = kSecondsTo2001 + std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t last = kSecondsTo2001 + std::numeric_limits<std::int32_t>::max();
    const struct {
        const char* name;
        Date date;
        bool xmlKeepsIt, binaryKeepsIt;
    } cases[] = {
        {"after 2001", dateAtSeconds(1'800'000'000), true, true},
        {"before 1970", dateAtSeconds(-86'400), true, true},
        {"first second the form holds", dateAtSeconds(first), true, true},
        {"last second the form holds", dateAtSeconds(last), true, true},
        {"last microsecond the form holds", dateAtMicros(last * 1'000'000 + 999'999), false, true},
        {"before 2001 with a fraction", dateAtMicros((kSecondsTo2001 - 1) * 1'000'000 + 750'000),
         false, true},
        {"before 1970 with a fraction", dateAtMicros(-250'000), false, true},
        {"a microsecond after 2001", dateAtMicros(kSecondsTo2001 * 1'000'000 + 1), false, true},
        {"a nanosecond", Date(Date::duration(1'800'000'000'000'000'001)), false, false},
        {"a second before the first", dateAtSeconds(first - 1), false, false},
        {"a second after the last", dateAtSeconds(last + 1), false, false},
        {"far future", dateAtSeconds(8'000'000'000), false, false},
        {"far past", dateAtSeconds(-5'000'000'000), false, false},
    };
    for (const auto& c : cases) {
        for (PlistFormat format : kFormats) {
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(format));
            // The date is wrapped in an array, so the refusal has to travel up from a nested value
            // instead of being found at the root.
            const PlistValue value(PlistValue::Array{PlistValue(c.date)});
            auto parsed = roundTrip(value, format);
            if (format == PlistFormat::xml ? c.xmlKeepsIt : c.binaryKeepsIt) {
                ASSERT_TRUE(parsed) << parsed.error().description;
                EXPECT_EQ(*parsed, value);
            } else {
                ASSERT_FALSE(parsed);
                // The error has to mention the date, otherwise any other encoding failure would
                // satisfy this branch.
                EXPECT_NE(parsed.error().description.find("日期"), std::string::npos)
                    << parsed.error().description;
            }
        }
    }
    // This function has no error to return, so an empty string is its sign of refusal. A date
    // moved to the nearest one that fits would give a non-empty document instead.
    EXPECT_EQ(xmlPropertyList(PlistValue(dateAtSeconds(last + 1))), "") << "refused, not pinned";
}

TEST(PlistCodec, DatesOtherWritersMadeReadToTheMicrosecondOrAreRefused) {
    // A marker for the cases that must fail; none of the expected times equals it.
    constexpr std::int64_t refused = std::numeric_limits<std::int64_t>::min();
    const struct {
        const char* name;
        std::string document;
        std::int64_t microsSince1970;
    } cases[] = {
        {"binary, before 2001 with a fraction", bplist::document({bplist::date(-0.25)}),
         kSecondsTo2001 * 1'000'000 - 250'000},
        {"binary, seconds and a fraction before 2001", bplist::document({bplist::date(-1.5)}),
         kSecondsTo2001 * 1'000'000 - 1'500'000},
        {"binary, below a microsecond", bplist::document({bplist::date(599'529'600.123456789)}),
         (kSecondsTo2001 + 599'529'600) * 1'000'000 + 123'457},
        {"binary, 1684", bplist::document({bplist::date(-1e10)}),
         (kSecondsTo2001 - 10'000'000'000) * 1'000'000},
        {"binary, 2317", bplist::document({bplist::date(1e10)}), refused},
        {"binary, not a number", bplist::document({bplist::date(std::nan(""))}), refused},
        {"binary, infinite", bplist::document({bplist::date(-INFINITY)}), refused},
        {"XML, 2100", xmlDocument("<date>2100-01-01T00:00:00Z</date>"), 4'102'444'800'000'000},
        {"XML, 1900", xmlDocument("<date>1900-01-01T00:00:00Z</date>"), -2'208'988'800'000'000},
        {"XML, 9999", xmlDocument("<date>9999-12-31T00:00:00Z</date>"), refused},
        {"XML, 1600", xmlDocument("<date>1600-01-01T00:00:00Z</date>"), refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = parsePropertyList(c.document);
        if (c.microsSince1970 == refused) {
            ASSERT_FALSE(parsed);
            EXPECT_NE(parsed.error().description.find("日期"), std::string::npos);
        } else {
            ASSERT_TRUE(parsed) << parsed.error().description;
            EXPECT_EQ(*parsed, PlistValue(dateAtMicros(c.microsSince1970)));
        }
    }
}

// What the fuzzer made of a seed to abort the earlier reader: UTF-16 text full of U+0000.
const unsigned char kFuzzedUtf16[] = {
    0x62, 0x70, 0x6c, 0x69, 0x73, 0x74, 0x30, 0x30, 0xd9, 0x01, 0x03, 0x05, 0x00, 0x01, 0x7f, 0x80,
    0xff, 0x54, 0x66, 0x6c, 0x61, 0x67, 0x09, 0x55, 0x6c, 0x61, 0x72, 0x67, 0x65, 0x13, 0x40, 0x00,
    0x00, 0xff, 0xff, 0x00, 0x00, 0x09, 0x55, 0x6c, 0x61, 0x72, 0x67, 0x65, 0x13, 0xd8, 0x3d, 0xde,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xaf, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xaf, 0x6e, 0x33, 0x41, 0xc5, 0x82, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x08, 0x1b, 0x21, 0x27, 0x41, 0x55, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7c, 0x00, 0x00, 0x08, 0x1b, 0x21, 0x27, 0x41, 0x55, 0x00,
    0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7c};

// U+0000 inside UTF-16 text once tripped an assertion inside libplist and aborted the process.
TEST(PlistCodec, TextHoldingNulIsRefusedWhereverItSits) {
    // The s suffix keeps the text after the embedded U+0000; a plain literal turned into a string
    // would end at it.
    const std::string nulInUtf16 = bplist::utf16(u"a\0é"s);
    const struct {
        const char* name;
        std::string document;
    } cases[] = {
        {"binary key", bplist::oneEntry(nulInUtf16, bplist::ascii("v"))},
        {"binary string", bplist::oneEntry(bplist::ascii("k"), nulInUtf16)},
        {"binary key in a nested dictionary",
         bplist::document(
             {bplist::array({1}), bplist::dictionary({2}, {3}), nulInUtf16, bplist::ascii("v")})},
        {"binary string alone", bplist::document({nulInUtf16})},
        {"XML string", xmlDocument("<string>a\0b</string>"s)},
        {"found by fuzzing", std::string(std::begin(kFuzzedUtf16), std::end(kFuzzedUtf16))},
        {"XML character data", xmlDocument("<array><string><![CDATA[a\0b]]></string></array>"s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = parsePropertyList(c.document);
        ASSERT_FALSE(parsed);
        // Naming the character in the error shows that the text itself was refused, not the
        // document's structure.
        EXPECT_NE(parsed.error().description.find("U+0000"), std::string::npos);
    }

    // The encoder must refuse the same text as the parser, both as a string value and as a
    // dictionary key, or it would write documents that cannot be read back.
    const std::string withNul = "a\0b"s;
    for (PlistFormat format : kFormats) {
        SCOPED_TRACE(nameOf(format));
        for (const PlistValue& value :
             {PlistValue(withNul), PlistValue(PlistValue::Dictionary{{withNul, true}})}) {
            auto encoded = encodePropertyList(value, format);
            ASSERT_FALSE(encoded);
            EXPECT_NE(encoded.error().description.find("U+0000"), std::string::npos);
        }
    }
}

// The XML form carries malformed bytes through unchanged, while the binary form has to convert
// non-ASCII text to UTF-16 and so needs valid UTF-8.
TEST(PlistCodec, TextThatIsNotUtf8RoundTripsInXmlAndIsRefusedInBinary) {
    // Each case breaks UTF-8 in its own way: a byte that never occurs, an overlong form, a cut-off
    // sequence, a surrogate and a code point above U+10FFFF.
    const std::string cases[] = {"\xFF", "\xC0\x80", "\xE4\xB8", "\xED\xA0\x80",
                                 "\xF4\x90\x80\x80"};
    for (const std::string& text : cases) {
        const PlistValue value(PlistValue::Dictionary{{text, text}});
        auto xml = roundTrip(value, PlistFormat::xml);
        ASSERT_TRUE(xml) << xml.error().description;
        EXPECT_EQ(*xml, value);
        auto binary = encodePropertyList(value, PlistFormat::binary);
        ASSERT_FALSE(binary);
        EXPECT_NE(binary.error().description.find("UTF-8"), std::string::npos);
    }
    // The counterpart at the edges of what is valid: U+10FFFF, U+FFFF and U+0080 must pass, so a
    // check that is too strict fails here.
    for (const std::string text : {"\xF4\x8F\xBF\xBF", "\xEF\xBF\xBF", "\xC2\x80"}) {
        auto binary = roundTrip(PlistValue(text), PlistFormat::binary);
        ASSERT_TRUE(binary) << binary.error().description;
        EXPECT_EQ(*binary, PlistValue(text));
    }
}

// libplist frees a tree recursively; this once overflowed the stack.
TEST(PlistCodec, DeepNestingIsAnErrorNotAStackOverflow) {
    constexpr int depth = 250'000;
    std::string xml;
    // An opening and a closing tag take 7 + 8 = 15 characters, so 250000 levels need 3750000 and
    // the string never has to grow.
    xml.reserve(depth * 15);
    for (int i = 0; i < depth; ++i) xml += "<array>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    auto parsed = parsePropertyList(xmlDocument(xml));
    ASSERT_FALSE(parsed);
    // The parser has to turn the document down with an ordinary error; running out of stack would
    // end the whole test process.
    EXPECT_NE(parsed.error().description.find("无法识别"), std::string::npos);
}

TEST(PlistCodec, GarbageIsAnErrorNotACrash) {
    // The last entry gives its length explicitly: 8 bytes of header and 2 of content, far too
    // short to hold the trailer a binary list ends with.
    for (std::string_view bytes : {std::string_view(""), std::string_view("not a plist"),
                                   std::string_view("<?xml version=\"1.0\"?><plist><dict><key>a"),
                                   std::string_view("bplist00\x01\x02", 10)}) {
        EXPECT_FALSE(parsePropertyList(bytes)) << bytes;
    }
}

}  // namespace
}  // namespace nuvek
