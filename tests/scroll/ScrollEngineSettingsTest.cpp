/*
 * Checks the scroll settings as a value: the two ways they come in, through make() and from JSON,
 * the way they go out as JSON, and the arithmetic that turns pixels and a duration into wheel
 * values and an easing factor. Volume numbers out of range are clamped on the way in, while speed,
 * step and duration pass unchanged; the duration is limited only when the easing factor is
 * computed. Decoding yields complete settings or nothing, and encoding gives nothing for a number
 * JSON can't hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "scroll/ScrollEngineArithmetic.h"
#include "scroll/ScrollEngineSettings.h"

namespace nuvek {
namespace {

using Settings = ScrollEngineSettings;
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// On failure the test is marked failed and goes on with the defaults, so an empty result is not
// dereferenced.
Settings decoded(const std::string& json) {
    auto settings = decodeScrollEngineSettings(json);
    EXPECT_TRUE(settings) << json;
    return settings.value_or(Settings::defaults());
}

TEST(ScrollEngineSettings, BoundedFieldsClampAtBelowAndAboveTheirBoundsInBothPaths) {
    struct Case {
        const char* key;
        double Settings::*field;
        double given;
        double expected;
    };
    const Case cases[] = {
        {"volumeStep", &Settings::volumeStep, 20, 8.0},
        {"volumeStep", &Settings::volumeStep, 8.0, 8.0},
        {"volumeStep", &Settings::volumeStep, 0, 0.5},
        {"volumeStep", &Settings::volumeStep, 0.5, 0.5},
        {"volumeStep", &Settings::volumeStep, 0.51, 0.51},
        {"volumeHotCornerWidthRatio", &Settings::volumeHotCornerWidthRatio, 0.01, 0.12},
        {"volumeHotCornerWidthRatio", &Settings::volumeHotCornerWidthRatio, 0.119, 0.12},
        {"volumeHotCornerWidthRatio", &Settings::volumeHotCornerWidthRatio, 0.12, 0.12},
        {"volumeHotCornerWidthRatio", &Settings::volumeHotCornerWidthRatio, 0.9, 0.5},
        {"volumeHotCornerWidthRatio", &Settings::volumeHotCornerWidthRatio, 0.3, 0.3},
        {"volumeHotCornerHeightRatio", &Settings::volumeHotCornerHeightRatio, 0.42, 0.42},
        {"volumeHotCornerHeightRatio", &Settings::volumeHotCornerHeightRatio, 0.43, 0.42},
        {"volumeHotCornerHeightRatio", &Settings::volumeHotCornerHeightRatio, 0.08, 0.08},
        {"volumeHotCornerHeightRatio", &Settings::volumeHotCornerHeightRatio, -1, 0.08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.given));
        Settings given = Settings::defaults();
        // Plain assignment doesn't clamp; the bounds are applied by make() below and by the
        // decoder.
        given.*c.field = c.given;
        const Settings made = Settings::make(
            given.enabled, given.reverseVertical, given.reverseHorizontal, given.smooth,
            given.affectTrackpad, given.speed, given.step, given.duration,
            given.volumeHotCornerEnabled, given.volumeHotCornerWidthRatio,
            given.volumeHotCornerHeightRatio, given.volumeStep);
        EXPECT_DOUBLE_EQ(made.*c.field, c.expected);
        // to_string() writes six decimals, 0.119 as 0.119000, so a row's value must not need more
        // than that.
        const std::string json = "{\"" + std::string(c.key) + "\":" + std::to_string(c.given) + "}";
        EXPECT_DOUBLE_EQ(decoded(json).*c.field, c.expected);
    }
    // Not a number has no place between the bounds: it takes the lower one.
    EXPECT_EQ(
        Settings::make(false, true, true, true, false, 2.7, 33.6, 4.35, false, nan, nan, nan),
        Settings::make(false, true, true, true, false, 2.7, 33.6, 4.35, false, 0.12, 0.08, 0.5));
}

TEST(ScrollEngineSettings, TheUnboundedNumbersKeepAnyValue) {
    // The three trailing arguments are left out and take their defaults, 0.14, 0.16 and 2.0.
    const Settings made = Settings::make(true, false, false, false, true, -3, 0, 900, true);
    EXPECT_EQ(made.speed, -3);
    EXPECT_EQ(made.step, 0);
    EXPECT_EQ(made.duration, 900);
    EXPECT_EQ(made.volumeHotCornerWidthRatio, 0.14);
    EXPECT_EQ(made.volumeHotCornerHeightRatio, 0.16);
    EXPECT_EQ(made.volumeStep, 2.0);
    const Settings read = decoded(R"({"speed":-3,"step":0,"duration":1e6})");
    EXPECT_EQ(read.speed, -3);
    EXPECT_EQ(read.step, 0);
    EXPECT_EQ(read.duration, 1e6);
}

TEST(ScrollEngineSettings, AbsentAndNullKeysTakeTheirMissingValuesUnknownKeysAreIgnored) {
    Settings expected = Settings::defaults();
    expected.smooth = false;  // a missing "smooth" reads false, unlike the defaults
    EXPECT_EQ(decoded("{}"), expected);
    // null counts as absent, so a null smooth reads false as well. Unknown keys don't disturb the
    // decoding, whether they hold an array or a string.
    EXPECT_EQ(decoded(R"({"enabled":null,"smooth":null,"speed":null,"volumeStep":null,
                          "reverseVertical":null,"somethingNew":[1,2],"mode":"x"})"),
              expected);
    // Starts from expected, not from the defaults: smooth is missing in this JSON too.
    Settings partial = expected;
    partial.enabled = true;
    partial.step = 40;
    EXPECT_EQ(decoded(R"({"enabled":true,"step":40})"), partial);
}

TEST(ScrollEngineSettings, AWrongTypeOrANonObjectFailsTheWholeDecoding) {
    // One bad field is enough, and kinds are not converted: 1 is no boolean and true is no number.
    // 1e999 is too large for a double.
    for (const char* json : {R"({"enabled":"true"})", R"({"smooth":1})", R"({"speed":"2.7"})",
                             R"({"volumeStep":true})", R"({"step":[1]})", R"({"duration":1e999})",
                             "[]", "42", "", "{", "null"}) {
        EXPECT_FALSE(decodeScrollEngineSettings(json)) << json;
    }
}

TEST(ScrollEngineSettings, EncodesCompactlyInFieldOrderAndReadsBackEqual) {
    const auto json = encodeScrollEngineSettings(Settings::defaults());
    ASSERT_TRUE(json);
    // Pins the exact text: no spaces, fixed order, and 2.0 keeping its decimal.
    EXPECT_EQ(*json,
              R"({"enabled":false,"reverseVertical":true,"reverseHorizontal":true,"smooth":true,)"
              R"("affectTrackpad":false,"speed":2.7,"step":33.6,"duration":4.35,)"
              R"("volumeHotCornerEnabled":false,"volumeHotCornerWidthRatio":0.14,)"
              R"("volumeHotCornerHeightRatio":0.16,"volumeStep":2.0})");
    EXPECT_EQ(decoded(*json), Settings::defaults());
    // Values such as -0.1 and 1e-9 have to come back exactly equal. The volume numbers lie within
    // their bounds, or decoding would clamp them.
    Settings odd =
        Settings::make(true, false, true, false, true, -0.1, 1e-9, 123.456, true, 0.3, 0.2, 7.5);
    EXPECT_EQ(decoded(encodeScrollEngineSettings(odd).value()), odd);
    // Encoding keeps values as they are; a value out of bounds is clamped on the way in only.
    odd.volumeStep = 50;
    // Read back, this 50 would become 8.
    EXPECT_NE(encodeScrollEngineSettings(odd)->find("\"volumeStep\":50"), std::string::npos);
}

TEST(ScrollEngineSettings, ANonFiniteNumberIsNeverEncoded) {
    // JSON has no notation for infinity or not-a-number, so encoding returns nothing instead of
    // text a reader would refuse.
    for (double bad : {inf, -inf, nan}) {
        Settings settings = Settings::defaults();
        settings.speed = bad;
        EXPECT_FALSE(encodeScrollEngineSettings(settings));
        settings = Settings::defaults();
        settings.duration = bad;
        EXPECT_FALSE(encodeScrollEngineSettings(settings));
    }
}

TEST(ScrollEngineSettings, PresetTapNeedAndEnforcement) {
    Settings mos = Settings::defaults();
    mos.enabled = true;
    EXPECT_EQ(Settings::mosPreset(), mos);

    for (bool scroll : {false, true}) {
        for (bool corner : {false, true}) {
            Settings settings;
            settings.enabled = scroll;
            settings.volumeHotCornerEnabled = corner;
            EXPECT_EQ(settings.needsEventTap(), scroll || corner);
        }
    }

    // The three enforced fields start out opposite to what enforcement sets, so each has to
    // change, while smooth and the 9s must stay. The second call must change nothing more.
    Settings settings = Settings::make(true, false, false, false, true, 9, 9, 9, true, 0.2, 0.3, 4);
    Settings expected = settings;
    expected.reverseVertical = true;
    expected.reverseHorizontal = true;
    expected.affectTrackpad = false;
    settings.enforceMouseWheelOnlyWindowsHabit();
    EXPECT_EQ(settings, expected);
    settings.enforceMouseWheelOnlyWindowsHabit();
    EXPECT_EQ(settings, expected);
}

// Casting a double outside the int32 range is undefined in C++, so large values have to be held at
// the limits. 2147483646.6 still fits and rounds up to the highest; infinities and not-a-number
// give 0 instead of a limit.
TEST(ScrollEngineArithmetic, WheelValuesRoundHalfAwayFromZeroAndSaturate) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    const std::pair<double, std::int32_t> cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {0.4999, 0},
        {0.5, 1},
        {-0.5, -1},
        {1.5, 2},
        {-2.5, -3},
        {-7.745, -8},
        {2147483646.6, highest},
        {2147483647.0, highest},
        {1e12, highest},
        {-2147483648.4, lowest},
        {-1e300, lowest},
        {inf, 0},
        {-inf, 0},
        {nan, 0},
    };
    for (const auto& [pixels, expected] : cases) {
        EXPECT_EQ(wheelEventValue(pixels), expected) << pixels;
    }
}

// The factor is 1 - sqrt(duration / 5.2), held between 0.045 and 0.22: 5.0 gives about 0.019 and
// becomes 0.045. A negative duration, which has no real root, takes the upper limit, and a
// non-finite one counts as 4.35.
TEST(ScrollEngineArithmetic, EasingFactorFollowsTheDurationWithinItsLimits) {
    const std::pair<double, double> cases[] = {
        {4.35, 1 - std::sqrt(4.35 / 5.2)},  // about 0.0854
        {4.0, 1 - std::sqrt(4.0 / 5.2)},
        {3.0, 0.22},  // 3 gives 0.2404, capped
        {1.0, 0.22},
        {0.0, 0.22},
        {-5, 0.22},
        {2.0, 0.22},  // 1 - sqrt(2/5.2) = 0.38 capped
        {5.0, 0.045},
        {6.0, 0.045},
        {1e300, 0.045},
        {inf, 1 - std::sqrt(4.35 / 5.2)},
        {-inf, 1 - std::sqrt(4.35 / 5.2)},
        {nan, 1 - std::sqrt(4.35 / 5.2)},
    };
    for (const auto& [duration, expected] : cases) {
        EXPECT_NEAR(smoothScrollEasingFactor(duration), expected, 1e-12) << duration;
    }
    // The table's expectation for 4.35 comes from the same formula; this literal ties it to a
    // fixed number.
    EXPECT_NEAR(smoothScrollEasingFactor(4.35), 0.0854, 1e-4);
}

}  // namespace
}  // namespace nuvek
