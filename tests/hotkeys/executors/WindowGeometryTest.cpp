/*
 * Checks the window calculations and the generated System Events script without a desktop. Screens
 * are described with y growing upward, while window frames count y downward from the top of the
 * primary display, so conversions need the primary height. Preset targets are computed inside the
 * converted area, and matchesRequestedFrame then decides whether a window has come close enough to
 * its target. The remaining tests cover writing and reading saved frames and the text of the
 * fallback script.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "hotkeys/executors/SystemEventsWindowScript.h"
#include "hotkeys/executors/WindowGeometry.h"

namespace nuvek {
namespace {

namespace geometry = windowgeometry;

// One display of 1440 by 900 with a 25-point menu bar: the area is x 0, y 25, 1440 by 875.
const ScreenInfo kPrimary{{0, 0, 1440, 900}, {0, 0, 1440, 875}};
const WindowRect kArea{0, 25, 1440, 875};

TEST(WindowGeometry, PresetTargetsTopFromTheTopEdgeBottomFromTheMiddle) {
    // The flip takes the top edge of the usable area from the primary height: 900 - (0 + 875) =
    // 25.
    ASSERT_EQ(geometry::targetArea(kPrimary, geometry::primaryHeight({kPrimary})), kArea);
    const WindowRect window{100, 100, 800, 600};
    const struct {
        WindowPreset preset;
        WindowRect target;
    } cases[] = {
        {WindowPreset::leftHalf, {0, 25, 720, 875}},
        {WindowPreset::rightHalf, {720, 25, 720, 875}},
        {WindowPreset::topHalf, {0, 25, 1440, 437.5}},
        {WindowPreset::bottomHalf, {0, 462.5, 1440, 437.5}},
        {WindowPreset::topLeft, {0, 25, 720, 437.5}},
        {WindowPreset::topRight, {720, 25, 720, 437.5}},
        {WindowPreset::bottomLeft, {0, 462.5, 720, 437.5}},
        {WindowPreset::bottomRight, {720, 462.5, 720, 437.5}},
        {WindowPreset::maximize, {0, 25, 1440, 875}},
        {WindowPreset::center, {320, 162.5, 800, 600}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(geometry::presetTarget(c.preset, kArea, window), c.target) << rawValue(c.preset);
    }
    // A window wider than the area is cut to 1440 and starts at the left edge; its height fits, so
    // y is 25 + (875 - 500) / 2 = 212.5.
    EXPECT_EQ(geometry::presetTarget(WindowPreset::center, kArea, {0, 0, 2000, 500}),
              (WindowRect{0, 212.5, 1440, 500}));
    // Minimizing has no target frame, so callers must handle the empty result.
    EXPECT_EQ(geometry::presetTarget(WindowPreset::minimize, kArea, window), std::nullopt);
}

TEST(WindowGeometry, SecondDisplayConvertsThroughThePrimaryHeight) {
    // A taller display to the right, its bottom 200 points below the primary's.
    const ScreenInfo right{{1440, -200, 1920, 1080}, {1440, -200, 1920, 1055}};
    const std::vector<ScreenInfo> screens{kPrimary, right};
    const double height = geometry::primaryHeight(screens);
    // The height used is the primary's 900, not this display's 1080: 900 - (-200 + 1055) = 45.
    EXPECT_EQ(geometry::targetArea(right, height), (WindowRect{1440, 45, 1920, 1055}));

    // A window in the lower part of the right display lies below the primary's bottom edge in
    // Accessibility coordinates.
    EXPECT_EQ(geometry::screenIndexContaining(screens, {1600, 950, 800, 100}, height), 1u);
    // The window above spans y 950 to 1050, which flips to -150 up to -50. That is below the
    // primary, which starts at 0, but within the right display, which starts at -200.
    EXPECT_EQ(geometry::screenIndexContaining(screens, {100, 100, 800, 600}, height), 0u);
    // A window outside both displays gives no index; there is no fallback to the primary.
    EXPECT_EQ(geometry::screenIndexContaining(screens, {-5000, 0, 10, 10}, height), std::nullopt);
}

TEST(WindowGeometry, PlacementToleranceIs18Points) {
    const WindowRect target{0, 25, 720, 875};
    for (int component = 0; component < 4; ++component) {
        WindowRect off = target;
        // The pointers let one loop shift x, y, width and height in turn, starting from a fresh
        // copy of the target so that the deviations do not add up.
        double* values[] = {&off.x, &off.y, &off.width, &off.height};
        *values[component] += 18;
        // A deviation of exactly 18 is accepted and 19 is refused. No maximize area is passed, so
        // the wider allowance tested further down plays no part.
        EXPECT_TRUE(geometry::matchesRequestedFrame(off, target, std::nullopt)) << component;
        *values[component] += 1;
        EXPECT_FALSE(geometry::matchesRequestedFrame(off, target, std::nullopt)) << component;
    }
    // A frame that could not be read does not count as a match.
    EXPECT_FALSE(geometry::matchesRequestedFrame(std::nullopt, target, std::nullopt));
}

TEST(WindowGeometry, VisuallyMaximizedAndTheMaximizeTest) {
    // Left edge and width may be off by 24 points (1440 - 24 = 1416) and the height may fall short
    // by 36 (875 - 36 = 839). The next three lines go one point beyond each of these limits.
    EXPECT_TRUE(geometry::isVisuallyMaximized({24, 25, 1416, 839}, kArea));
    EXPECT_FALSE(geometry::isVisuallyMaximized({25, 25, 1416, 875}, kArea));
    EXPECT_FALSE(geometry::isVisuallyMaximized({0, 25, 1415, 875}, kArea));
    EXPECT_FALSE(geometry::isVisuallyMaximized({0, 25, 1440, 838}, kArea));
    // Off at the top but flush at the bottom still counts.
    EXPECT_TRUE(geometry::isVisuallyMaximized({0, 80, 1440, 845}, kArea));
    // The area ends at 25 + 875 = 900. The window before this one ends at 80 + 845 = 925, 25
    // points off; this one ends at 945, 45 points off.
    EXPECT_FALSE(geometry::isVisuallyMaximized({0, 100, 1440, 845}, kArea));

    // With the maximize area given, a height 24 points too large passes although the usual
    // tolerance is 18, and 25 fails. A top edge 25 points off is refused too.
    EXPECT_TRUE(geometry::matchesRequestedFrame(WindowRect{0, 25, 1440, 899}, kArea, kArea));
    EXPECT_FALSE(geometry::matchesRequestedFrame(WindowRect{0, 25, 1440, 900}, kArea, kArea));
    EXPECT_FALSE(geometry::matchesRequestedFrame(WindowRect{0, 50, 1440, 875}, kArea, kArea));
}

TEST(WindowGeometry, RestoreFrameText) {
    EXPECT_EQ(geometry::restoreFrameText({0, 25, 1440, 875}), "0.000,25.000,1440.000,875.000");
    // Three decimals are kept with rounding, so a frame read back may differ slightly from the one
    // saved.
    EXPECT_EQ(geometry::restoreFrameText({-12.3456, 0.0004, 800.5, 600}),
              "-12.346,0.000,800.500,600.000");
    const struct {
        const char* text;
        std::optional<WindowRect> frame;
    } cases[] = {
        {"0.000,25.000,1440.000,875.000", WindowRect{0, 25, 1440, 875}},
        {"10,20,30", std::nullopt},
        {"10,x,20,30,40", WindowRect{10, 20, 30, 40}},
        {",,10,,20,30,40,", WindowRect{10, 20, 30, 40}},
        {"10,20,0,40", std::nullopt},
        {"10,20,30,-1", std::nullopt},
        {"-5,+6,1e2,4.5", WindowRect{-5, 6, 100, 4.5}},
        {"10,20,inf,40", std::nullopt},
        {"nan,20,30,40", std::nullopt},
        {"0x10,20,30,40", std::nullopt},
        {"10,20,30,1e400", std::nullopt},
        {"10, 20,30,40", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(geometry::parseRestoreFrame(c.text), c.frame) << c.text;
}

TEST(WindowGeometry, SystemEventsScriptSendsTruncatedIntegers) {
    // Fractions are cut toward zero and not rounded: 720.9 becomes 720, 719.99 becomes 719, and
    // -0.5 becomes a plain 0 without a sign.
    const std::string script = systemEventsWindowScript(512, {720.9, -0.5, 719.99, 437.5});
    EXPECT_TRUE(
        script.starts_with("tell application \"System Events\"\n"
                           "  set matches to application processes whose unix id is 512\n"
                           "  if (count of matches) is 0 then error \"process not found\"\n"
                           "  set targetProcess to item 1 of matches\n"));
    // The script applies the same minimum of 320 by 180 that the Accessibility window search uses.
    EXPECT_NE(script.find("\n      if widthValue ≥ 320 and heightValue ≥ 180 then\n"),
              std::string::npos);
    EXPECT_TRUE(
        script.ends_with("  if bestWindow is missing value then error \"window not found\"\n"
                         "  set size of bestWindow to {719, 437}\n"
                         "  set position of bestWindow to {720, 0}\n"
                         "end tell"));
    // The text ends without a line break, so 23 breaks mean 24 lines. Adding or removing a script
    // line has to be matched here.
    EXPECT_EQ(std::count(script.begin(), script.end(), '\n'), 23);
}

}  // namespace
}  // namespace nuvek
