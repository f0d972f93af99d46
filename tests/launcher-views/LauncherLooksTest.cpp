/*
 * These tests pin the launcher's visual rules as plain values: surface colours, shadows and scale
 * for each state, card measures, status text, grid columns and the fitting of hotkey text. Most
 * rules are functions from a state to a value, so the expected results stand in tables that are
 * run through the function one case at a time. No model is involved, and a widget is built just in
 * the last test. The views' own tests compare against some of these functions, so a wrong colour
 * shows up here and a wrongly chosen look shows up there.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "launcher/views/LauncherAppStatus.h"
#include "launcher/views/LauncherGridColumns.h"
#include "launcher/views/LauncherLooks.h"
#include "launcher/views/LauncherShortcutPill.h"
#include "support/ui/UiFixture.h"
#include "ui/Theme.h"

namespace nuvek::test {
namespace {

using State = LauncherAppStatus::State;

// A short name for Theme::opacity, to keep the tables below readable.
QColor a(const QColor& colour, double opacity) {
    return Theme::opacity(colour, opacity);
}

// One line of a table: the look expected for a state with or without the pointer over it.
struct LookCase {
    State state;
    bool hovering;
    LauncherSurfaceLook look;
};

// Takes the function under test as a pointer, so cards and rows run through the same check. The
// trace names the state and the hovering, since the failing line would be the same for every case.
void expectLooks(const std::vector<LookCase>& cases, LauncherSurfaceLook (*lookOf)(State, bool)) {
    for (const LookCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " hovering " << c.hovering);
        EXPECT_EQ(lookOf(c.state, c.hovering), c.look);
    }
}

TEST(LauncherLooks, CardHoverWinsOverEveryStateAndTheStatesDifferAtRest) {
    // One look serves all three hover cases below, which is how the test shows that hovering hides
    // the state. The last three values are the shadow's radius, its vertical offset and the scale.
    const LauncherSurfaceLook hover{Theme::white(),
                                    a(Theme::accent(), 0.075),
                                    a(Theme::accent(), 0.24),
                                    Theme::black(0.07),
                                    16,
                                    8,
                                    1.012};
    // The shadow at rest is the same in every state, so the states differ by their colours alone.
    const QColor rest = Theme::black(0.032);
    expectLooks(
        {
            {State::recording, true, hover},
            {State::bound, true, hover},
            {State::plain, true, hover},
            {State::recording,
             false,
             {Theme::white(), a(Theme::accent(), 0.14), a(Theme::accent(), 0.44), rest, 9, 4, 1}},
            {State::bound,
             false,
             {Theme::white(0.98), a(Theme::teal(), 0.075), a(Theme::teal(), 0.26), rest, 9, 4, 1}},
            {State::plain,
             false,
             {Theme::white(0.96), a(Theme::softSurface(), 0.82), Theme::white(0.88), rest, 9, 4,
              1}},
        },
        appCardLook);
}

TEST(LauncherLooks, RowHoverReplacesTheStateFillAndTheRowNeverScales) {
    // The last value, the scale, is 1 here as in the cases at rest, while a hovered card grows to
    // 1.012.
    const LauncherSurfaceLook hover{Theme::white(0.98),
                                    a(Theme::accent(), 0.07),
                                    a(Theme::accent(), 0.2),
                                    Theme::black(0.055),
                                    12,
                                    6,
                                    1};
    const QColor rest = Theme::black(0.018);
    expectLooks(
        {
            {State::recording, true, hover},
            {State::bound, true, hover},
            {State::plain, true, hover},
            {State::recording,
             false,
             {Theme::white(0.98), a(Theme::accent(), 0.12), Theme::white(0.76), rest, 4, 2, 1}},
            {State::bound,
             false,
             {Theme::white(0.88), a(Theme::teal(), 0.065), Theme::white(0.76), rest, 4, 2, 1}},
            {State::plain,
             false,
             {Theme::white(0.8), Theme::white(0.58), Theme::white(0.76), rest, 4, 2, 1}},
        },
        resultRowLook);
}

TEST(LauncherLooks, UtilityCardTintsByKindAndOnlyTheHoverTakesTheTint) {
    EXPECT_EQ(utilityTint(LauncherUtilityKind::calculator), Theme::amber());
    EXPECT_EQ(utilityTint(LauncherUtilityKind::web), Theme::accent());
    // The symbols are C strings, so their text has to be compared; EXPECT_EQ would compare the
    // pointers.
    EXPECT_STREQ(utilitySymbol(LauncherUtilityKind::calculator), "function");
    EXPECT_STREQ(utilitySymbol(LauncherUtilityKind::web), "safari.fill");
    // Both tints go through the same expectation at rest, which shows that the tint has no effect
    // until the pointer is over the card.
    for (const QColor& tint : {Theme::amber(), Theme::accent()}) {
        EXPECT_EQ(utilityCardLook(tint, false),
                  (LauncherSurfaceLook{Theme::white(0.93), a(Theme::softSurface(), 0.78),
                                       Theme::white(0.84), Theme::black(0.035), 10, 5, 1}));
        EXPECT_EQ(utilityCardLook(tint, true),
                  (LauncherSurfaceLook{Theme::white(0.98), a(tint, 0.085), a(tint, 0.22),
                                       Theme::black(0.07), 16, 9, 1.006}));
    }
}

TEST(LauncherLooks, BlendRunsStraightFromRestToHover) {
    const LauncherSurfaceLook rest = appCardLook(State::plain, false);
    const LauncherSurfaceLook hover = appCardLook(State::plain, true);
    // The ends must be exact and not merely close, as the whole look is compared for equality.
    // Otherwise an animation would finish on a look slightly off the real one.
    EXPECT_EQ(blend(rest, hover, 0), rest);
    EXPECT_EQ(blend(rest, hover, 1), hover);
    // Halfway is the plain mean: the scale is between 1 and 1.012, the radius between 9 and 16,
    // which gives 12.5, and the offset between 4 and 8, which gives 6.
    const LauncherSurfaceLook half = blend(rest, hover, 0.5);
    EXPECT_DOUBLE_EQ(half.scale, 1.006);
    EXPECT_DOUBLE_EQ(half.shadowRadius, 12.5);
    EXPECT_DOUBLE_EQ(half.shadowY, 6);
}

TEST(LauncherLooks, UtilityCardMeasuresByCompactness) {
    // True asks for the compact measures. The values are given by position, so the two lists must
    // follow the order of the fields in the struct.
    EXPECT_EQ(utilityCardMetrics(true),
              (LauncherUtilityCardMetrics{12, 12, 70, 18, 46, 14, 18, 3, 10, 20, 10, 10, 9, 28}));
    EXPECT_EQ(utilityCardMetrics(false),
              (LauncherUtilityCardMetrics{15, 16, 92, 22, 58, 17, 23, 5, 12, 26, 11, 11, 11, 32}));
}

TEST(LauncherLooks, ShortcutPillActiveIsAccentCompactOnlyShrinks) {
    struct Case {
        bool compact, active;
        LauncherPillLook look;
    };
    // The first value is the font size and the last the height. Being active changes the two
    // accent colours and no size, and being compact changes the sizes and no colour, so the two
    // flags are independent of each other.
    const Case cases[] = {
        {false, false, {10, Theme::teal(), a(Theme::teal(), 0.1), Theme::white(0.82), 7, 22}},
        {false, true, {10, Theme::accent(), a(Theme::accent(), 0.14), Theme::white(0.82), 7, 22}},
        {true, false, {8, Theme::teal(), a(Theme::teal(), 0.1), Theme::white(0.82), 5, 17}},
        {true, true, {8, Theme::accent(), a(Theme::accent(), 0.14), Theme::white(0.82), 5, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "compact " << c.compact << " active " << c.active);
        EXPECT_EQ(shortcutPillLook(c.compact, c.active), c.look);
    }
}

TEST(LauncherLooks, StatusLineShowsOnlyALeadingWholeHomeAsTilde) {
    // The home folder is passed in as a value, so the test does not depend on who runs it and
    // these paths need not exist.
    const std::filesystem::path home = "/Users/al";
    LauncherApp app;
    app.name = "X";
    struct Case {
        const char* what;
        std::string path;
        std::string initials;
        LauncherAppStatus::State state;
        QString text;
    };
    const LauncherAppStatus::State plain = State::plain;
    // A home prefix is replaced just where a path component ends: /Users/alice begins with the
    // letters of /Users/al but is another folder and stays whole. A bound application shows its
    // shortcut note in place of the initials, and a recording one shows neither initials nor path.
    const Case cases[] = {
        {"home itself", "/Users/al", "", plain, "~"},
        {"inside home", "/Users/al/Applications/X.app", "", plain, "~/Applications/X.app"},
        {"a sibling sharing the prefix", "/Users/alice/X.app", "", plain, "/Users/alice/X.app"},
        {"home further in", "/Volumes/Users/al/X.app", "", plain, "/Volumes/Users/al/X.app"},
        {"outside", "/Applications/X.app", "", plain, "/Applications/X.app"},
        {"initials first", "/Applications/X.app", "wx", plain, "wx · /Applications/X.app"},
        {"bound", "/Users/al/Applications/X.app", "wx", State::bound,
         "已设快捷键 · ~/Applications/X.app"},
        {"recording", "/Users/al/X.app", "wx", State::recording, "正在设置快捷键 · 直接按组合键"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The application is reused between cases, so both fields are set each time, even to an
        // empty text.
        app.path = c.path;
        app.initials = c.initials;
        LauncherAppStatus status;
        status.state = c.state;
        EXPECT_EQ(launcherStatusText(status, app, home), c.text);
    }
    EXPECT_EQ(launcherStatusColor(State::recording), Theme::accent());
    EXPECT_EQ(launcherStatusColor(State::bound), Theme::teal());
    EXPECT_EQ(launcherStatusColor(State::plain), Theme::muted());
}

TEST(LauncherLooks, GridFitsColumnsAtTheirMinimumAndCapsTheirWidth) {
    struct Case {
        double width;
        int count;
        double columnWidth;
        double leading;
    };
    // The numbers fit a minimum of 260, a maximum of 360 and a gap of 14. Two columns need 2 * 260
    // + 14 = 534, so 533 gives one. At 1000 there is room for three, each (1000 - 28) / 3 = 324.
    // At 800 two would get 393 each and are capped at 360; together they take 734, and half of the
    // 66 left over is the leading 33.
    const Case cases[] = {
        {200, 1, 200, 0},     // narrower than one card: the card takes what there is
        {260, 1, 260, 0},     // exactly one
        {533, 1, 360, 86.5},  // one short of two: one card, capped and centred
        {534, 2, 260, 0},     // two at their minimum
        {1000, 3, 324, 0},    // shared equally
        {800, 2, 360, 33},    // two capped, centred
        {1600, 5, 308.8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const LauncherGridColumns grid = LauncherGridColumns::fitting(c.width);
        EXPECT_EQ(grid.count, c.count);
        // Widths come from divisions, as in (1600 - 56) / 5 = 308.8, so they are compared with a
        // tolerance for rounding.
        EXPECT_DOUBLE_EQ(grid.width, c.columnWidth);
        EXPECT_DOUBLE_EQ(grid.leading(c.width), c.leading);
    }
}

class Pills : public UiFixture {};

TEST_F(Pills, ALongHotKeyShrinksToItsFloorThenIsCutNeverWrapped) {
    const QString text = QStringLiteral("⌃ + ⌥ + ⇧ + ⌘ + Space");
    // The width depends on the font of the machine, so it is measured, and the limits below are
    // stated as shares of it.
    const double natural = QFontMetricsF(Theme::font(10, QFont::Bold)).horizontalAdvance(text);

    // Room enough: as it is.
    EXPECT_EQ(LauncherShortcutPill::fit(text, 10, natural + 1),
              (LauncherShortcutPill::Fit{10, text}));
    // A little short: smaller, whole.
    const auto shrunk = LauncherShortcutPill::fit(text, 10, natural * 0.85);
    EXPECT_LT(shrunk.fontSize, 10);
    EXPECT_GE(shrunk.fontSize, 7.2);
    EXPECT_EQ(shrunk.shown, text);
    // Far too short: at the floor, cut with an ellipsis, on one line.
    const auto cut = LauncherShortcutPill::fit(text, 10, natural * 0.4);
    EXPECT_DOUBLE_EQ(cut.fontSize, 7.2);
    EXPECT_TRUE(cut.shown.endsWith(QChar(0x2026)));
    EXPECT_FALSE(cut.shown.contains('\n'));
    // Measured again at the floor size, with the ellipsis included, because that is what gets
    // drawn.
    EXPECT_LE(QFontMetricsF(Theme::font(7.2, QFont::Bold)).horizontalAdvance(cut.shown),
              natural * 0.4);

    // In a card's 58-point column the pill holds its height and stays inside the column.
    LauncherShortcutPill pill(text, true, false);
    pill.setMaximumWidth(58);
    pill.resize(pill.sizeHint().boundedTo(pill.maximumSize()));
    EXPECT_EQ(pill.height(), 17);
    // The text would like more than 58 points, so the pill takes the full column and no more.
    EXPECT_EQ(pill.width(), 58);
    EXPECT_GE(pill.currentFit().fontSize, 8 * 0.72);
}

}  // namespace
}  // namespace nuvek::test
