/*
 * Checks how an older scroll profile is read from a property list in the home folder and turned
 * into engine settings. The fixture writes a file, load() reads it into optional fields, and
 * fromLegacyProfile() fills what is absent. A missing or unusable file gives the defaults, whereas
 * a file that was found but lacks "smooth" switches smoothing off. The last two tests fix the
 * conversion rules for single entries.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/PlistCodec.h"
#include "scroll/LegacyScrollProfile.h"
#include "scroll/ScrollEngineSettings.h"
#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

using test::TemporaryFolder;
using test::writeTextFile;

// GoogleTest builds a new fixture for each test, so every test starts with its own folder and no
// profile in it.
class LegacyScrollProfileTest : public ::testing::Test {
  protected:
    // Has to return void because ASSERT_TRUE leaves the function with a plain return. A failed
    // assertion ends this helper but not the test that called it.
    void writeProfile(const PlistValue& top, PlistFormat format) {
        auto bytes = encodePropertyList(top, format);
        ASSERT_TRUE(bytes);
        writeTextFile(LegacyScrollProfile::legacyPlistURL(home()), *bytes);
    }
    std::filesystem::path home() const { return folder.paths().home; }

    TemporaryFolder folder;
};

TEST_F(LegacyScrollProfileTest, ReadsTheFourKeysFromXmlAndBinaryFiles) {
    // The value types are mixed on purpose: text for the flag and the speed, an integer for the
    // duration. All are converted, and the unknown key "other" is ignored.
    const PlistValue::Dictionary preferences{
        {"smooth", "YES"}, {"speed", "3.5"}, {"duration", 5}, {"reverse", false}, {"other", 1}};
    // The second round overwrites the first file, and both encodings have to give the same
    // profile.
    for (PlistFormat format : {PlistFormat::xml, PlistFormat::binary}) {
        writeProfile(PlistValue(preferences), format);
        const LegacyScrollProfile profile = LegacyScrollProfile::load(home());
        EXPECT_TRUE(profile.profileFound);
        EXPECT_TRUE(profile.smooth);
        EXPECT_EQ(profile.speed, 3.5);
        EXPECT_EQ(profile.step, std::nullopt);
        EXPECT_EQ(profile.duration, 5.0);
        // What the model's table adds is not read here.
        EXPECT_EQ(profile.reverse, std::nullopt);

        const auto settings = ScrollEngineSettings::fromLegacyProfile(profile);
        // Just speed and duration are set on top of the defaults, so the absent step must keep its
        // default value.
        ScrollEngineSettings expected = ScrollEngineSettings::defaults();
        expected.speed = 3.5;
        expected.duration = 5.0;
        EXPECT_EQ(settings, expected);
    }
}

TEST_F(LegacyScrollProfileTest, NoUsableFileGivesNoProfileAndTheDefaultsWithSmoothingOn) {
    EXPECT_FALSE(LegacyScrollProfile::load(home()).profileFound);  // no file
    // The dictionary inside the array holds usable keys, but the top level is not a dictionary.
    // Its speed of 9 must not come through, and the profile equals an empty one.
    writeProfile(PlistValue(PlistValue::Array{
                     PlistValue(PlistValue::Dictionary{{"smooth", false}, {"speed", 9.0}})}),
                 PlistFormat::xml);
    const LegacyScrollProfile array = LegacyScrollProfile::load(home());
    EXPECT_EQ(array, LegacyScrollProfile{});
    EXPECT_EQ(ScrollEngineSettings::fromLegacyProfile(array), ScrollEngineSettings::defaults());
    writeTextFile(LegacyScrollProfile::legacyPlistURL(home()), "not a property list");
    EXPECT_FALSE(LegacyScrollProfile::load(home()).profileFound);

    // A found profile without "smooth" turns smoothing off, as the outside application had it.
    writeProfile(PlistValue(PlistValue::Dictionary{}), PlistFormat::binary);
    const auto settings =
        ScrollEngineSettings::fromLegacyProfile(LegacyScrollProfile::load(home()));
    // Smoothing off also means the engine as a whole is not enabled, while both reverse settings
    // stay on.
    EXPECT_FALSE(settings.smooth);
    EXPECT_FALSE(settings.enabled);
    EXPECT_TRUE(settings.reverseVertical && settings.reverseHorizontal);
}

TEST(LegacyScrollProfileValues, TruthRules) {
    // Numbers are true unless zero, and negative zero counts as zero. Text is true for "1", "YES"
    // and "True", with no trimming of spaces, and "on" is not accepted. An array or data is false
    // whatever it contains.
    const std::pair<PlistValue, bool> cases[] = {
        {PlistValue(true), true},
        {PlistValue(false), false},
        {PlistValue(2), true},
        {PlistValue(0), false},
        {PlistValue(-0.0), false},
        {PlistValue(0.25), true},
        {PlistValue("YES"), true},
        {PlistValue("True"), true},
        {PlistValue("1"), true},
        {PlistValue("on"), false},
        {PlistValue(" yes"), false},
        {PlistValue("yes "), false},
        {PlistValue("0"), false},
        {PlistValue(""), false},
        {PlistValue(PlistValue::Array{PlistValue(true)}), false},
        {PlistValue(PlistValue::Data{1}), false},
    };
    for (const auto& [entry, expected] : cases) {
        EXPECT_EQ(LegacyScrollProfile::truthValue(&entry), expected)
            << testing::PrintToString(entry.storage.index());
    }
    // A null pointer stands for an absent entry and counts as false.
    EXPECT_FALSE(LegacyScrollProfile::truthValue(nullptr));
}

TEST(LegacyScrollProfileValues, NumberRules) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The whole text has to be a number, so spaces on either side, units and a decimal comma are
    // refused. Hexadecimal is accepted: 0x1p3 is 1 times 2 to the power 3, which is 8. Infinity
    // and NaN are refused however they arise, including 1e999, which is too large for a double. A
    // boolean is not taken as a number.
    const std::pair<PlistValue, std::optional<double>> cases[] = {
        {PlistValue(3.5), 3.5},
        {PlistValue(5), 5.0},
        {PlistValue("3.5"), 3.5},
        {PlistValue("-2e1"), -20.0},
        {PlistValue("+4"), 4.0},
        {PlistValue("0x1p3"), 8.0},
        {PlistValue("0X10"), 16.0},
        {PlistValue(" 3.5"), std::nullopt},
        {PlistValue("3.5 "), std::nullopt},
        {PlistValue("\t3.5"), std::nullopt},
        {PlistValue("3.5px"), std::nullopt},
        {PlistValue("3,5"), std::nullopt},
        {PlistValue(""), std::nullopt},
        {PlistValue("inf"), std::nullopt},
        {PlistValue("-Infinity"), std::nullopt},
        {PlistValue("nan"), std::nullopt},
        {PlistValue("1e999"), std::nullopt},
        {PlistValue(inf), std::nullopt},
        {PlistValue(true), std::nullopt},
        {PlistValue(PlistValue::Dictionary{}), std::nullopt},
    };
    for (const auto& [entry, expected] : cases) {
        // Null when the entry is not text; the failure message then names the index of the stored
        // type instead.
        const std::string* text = entry.as<std::string>();
        EXPECT_EQ(LegacyScrollProfile::numberValue(&entry), expected)
            << (text ? *text : "entry of type " + std::to_string(entry.storage.index()));
    }
    EXPECT_EQ(LegacyScrollProfile::numberValue(nullptr), std::nullopt);
}

}  // namespace
}  // namespace nuvek
