/*
 * Checks the text cutting and the small widgets that settings pages are built from. The first test
 * calls middleElidedLines directly, and the next one looks at the same kind of cutting through a
 * label that a layout has sized. Widgets here are shown and the event loop is run before geometry
 * is read, because layouts settle only then. The last two tests use UiFixture: they pass a change
 * or a click in, call flush(), and then read what the row shows.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include "settings/views/MiddleElidedLabel.h"
#include "settings/views/MiddleElision.h"
#include "settings/views/SettingsCard.h"
#include "settings/views/SettingsHealthRow.h"
#include "settings/views/SettingsHotkeyRecorderRow.h"
#include "settings/views/SettingsInfoLine.h"
#include "settings/views/SettingsSleepHotkeyRow.h"
#include "support/ui/UiFixture.h"
#include "ui/HotkeyCell.h"
#include "ui/ModelRefresh.h"
#include "ui/SymbolView.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/IconBadge.h"

namespace nuvek::test {
namespace {

// 161 characters, far more than two lines of 160 pixels can hold, so the tests that use it always
// reach the cutting branch. The ending "shortcuts.json" is what they look for after the cut.
const QString longPath =
    "/Users/someone/Library/Application Support/nuvek-hotkeys/very/deeply/nested/folders/"
    "that/go/on/and/on/for/quite/a/while/before/they/finally/end/in/shortcuts.json";

TEST(MiddleElision, ShortTextIsKeptWholeAndLongTextKeepsItsStartAndEnd) {
    const QFont font = Theme::font(11, QFont::Medium);
    EXPECT_EQ(middleElidedLines("短文本", font, 300), QStringList{"短文本"});
    // Empty text gives an empty list, not a list with one empty string, so a caller cannot count
    // on lines[0] being there.
    EXPECT_TRUE(middleElidedLines("", font, 300).isEmpty());

    const QStringList lines = middleElidedLines(longPath, font, 160);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(longPath.startsWith(lines[0]));        // the first line is the path's start
    EXPECT_TRUE(lines[1].contains(QChar(0x2026)));     // cut in the middle of the rest
    EXPECT_TRUE(lines[1].endsWith("shortcuts.json"));  // and the end stays visible
    for (const QString& line : lines) {
        // Measured with the same font that was passed in. The line with the ellipsis has to fit as
        // well, so the width of the ellipsis itself counts towards the 160 pixels.
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(line), 160.0) << line.toStdString();
    }
    // Text that needs exactly two lines is not cut.
    const QString twoLines = longPath.left(40);
    // The first 40 characters end inside "Support", at "Suppo". Joining the lines with nothing
    // between them must give back the input exactly, so breaking a line may neither drop a
    // character nor add an ellipsis.
    const QStringList whole = middleElidedLines(twoLines, font, 160);
    EXPECT_EQ(whole.join(""), twoLines);
}

TEST(SettingsInfoLine, ValuesOfConsecutiveLinesStartAtTheSamePlaceAndLongOnesAreCut) {
    QWidget card;
    auto* layout = new QVBoxLayout(&card);
    auto* shortLine = new SettingsInfoLine("版本", "v1.4.2 (142)");
    auto* longLine = new SettingsInfoLine("配置文件", longPath);
    layout->addWidget(shortLine);
    layout->addWidget(longLine);
    card.resize(320, 200);
    card.show();
    // Lets the layout hand out the final widths; the value label can only cut its text correctly
    // once its width is known.
    QCoreApplication::processEvents();
    EXPECT_EQ(shortLine->titleLabel()->width(), SettingsInfoLine::titleWidth);
    // Each label's own x() is relative to its line, so both are mapped into the card before they
    // are compared.
    EXPECT_EQ(shortLine->valueLabel()->mapTo(&card, QPoint()).x(),
              longLine->valueLabel()->mapTo(&card, QPoint()).x());
    const QStringList shown = longLine->valueLabel()->shownLines();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].endsWith("shortcuts.json"));
    // The label's height depends on its width. Equality here shows that the layout gave the
    // two-line value exactly the height it asks for at its final width, with nothing squeezed or
    // clipped.
    EXPECT_EQ(longLine->valueLabel()->height(),
              longLine->valueLabel()->heightForWidth(longLine->valueLabel()->width()));
}

TEST(SettingsHealthRow, SymbolColourAndPillFollowTheState) {
    // One state given to the row and the look expected for it. The pill shows okText or
    // warningText depending on ok, and the symbol and the pill share one colour.
    struct Case {
        bool ok;
        QString okText;
        QString warningText;
        const char* symbol;
        QColor colour;
        QString pill;
    };
    const Case cases[] = {
        {true, "应用程序目录", "建议移到 /Applications", "checkmark.circle.fill", Theme::teal(),
         "应用程序目录"},
        {false, "应用程序目录", "建议移到 /Applications", "exclamationmark.triangle.fill",
         Theme::amber(), "建议移到 /Applications"},
        // The same text in both states: only the symbol and the colour change.
        {true, "后台工具", "后台工具", "checkmark.circle.fill", Theme::teal(), "后台工具"},
        {false, "后台工具", "后台工具", "exclamationmark.triangle.fill", Theme::amber(),
         "后台工具"},
    };
    // Starts with the texts "x" and "y", which appear in no case, so a pill that setState failed
    // to update would be noticed.
    SettingsHealthRow row("应用位置", {"/opt/云杉工坊.app", true, "x", "y"});
    for (const Case& c : cases) {
        // Each case is checked on a row built with the state and on the long-lived row that is
        // switched to it. The constructor and setState must lead to the same look, whatever state
        // was shown before.
        for (bool fresh : {true, false}) {
            SettingsHealthRow made("应用位置",
                                   {"/opt/云杉工坊.app", c.ok, c.okText, c.warningText});
            row.setState({"/opt/云杉工坊.app", c.ok, c.okText, c.warningText});
            SettingsHealthRow& shown = fresh ? made : row;
            EXPECT_EQ(shown.symbol()->name(), c.symbol);
            EXPECT_EQ(shown.symbol()->color(), c.colour);
            EXPECT_EQ(shown.pill()->text(), c.pill);
            EXPECT_EQ(shown.pill()->color(), c.colour);
        }
    }
}

TEST(SettingsCard, HeaderBadgeAndTitleAboveTheRows) {
    SettingsCard card("诊断", "waveform.path.ecg");
    auto* row = new QLabel("行");
    card.addRow(row);
    // Takes the height from sizeHint() so the card is exactly as tall as its header and its one
    // row need.
    card.resize(500, card.sizeHint().height());
    card.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(card.badge()->size(), QSize(28, 28));
    EXPECT_EQ(card.badge()->symbolColor(), Theme::accent());
    EXPECT_EQ(card.titleLabel()->text(), "诊断");
    EXPECT_EQ(card.titleLabel()->font().pixelSize(), 15);
    EXPECT_EQ(card.badge()->geometry().topLeft(), QPoint(16, 16));
    // QRect::bottom() is top + height - 1. The badge starts at 16 and is 28 tall, so its bottom is
    // 43 and the row must start at 55 or lower.
    EXPECT_GE(row->y(), card.badge()->geometry().bottom() + 12);
    EXPECT_EQ(card.radius(), 16);
}

class SettingsRecorderRowTest : public UiFixture {};

// Walks through one recording from the owner's side: the row reports a click, the owner answers
// with setState, and key presses then come back through the first callback.
TEST_F(SettingsRecorderRowTest, AnActiveCellHoldsTheFocusAndHandsOverKeyDowns) {
    std::vector<int> keys;
    int clicks = 0;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* row = new SettingsHotkeyRecorderRow(
        "主面板", "按下后打开主配置面板",
        [&](const QKeyEvent& event) { keys.push_back(event.key()); }, [&] { ++clicks; });
    layout->addWidget(row);
    window.resize(500, 80);
    // Qt gives keyboard focus only inside an active window, so without this the hasFocus() check
    // further down could not hold.
    ASSERT_TRUE(activate(window));
    row->setState("⌃ + ⌥ + P", false);
    EXPECT_EQ(row->cell()->width(), 142);
    EXPECT_EQ(row->cell()->shownText(), "⌃ + ⌥ + P");

    // The click only runs the callback. The row does not start recording by itself; the owner
    // decides, which the setState call with true stands for here.
    QTest::mouseClick(row->cell(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    row->setState("⌃ + ⌥ + P", true);
    flush();
    // While recording, the prompt replaces the shortcut text, although the same text is passed to
    // setState again.
    EXPECT_EQ(row->cell()->shownText(), "按下组合键");
    EXPECT_TRUE(row->cell()->captureView()->hasFocus());
    // Sent to whichever widget has the focus, not to the row directly, so the key takes the route
    // a real key press would take.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    // A click is a press and a release, yet there is only one entry: the release is not handed
    // over.
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_K});
}

class SettingsSleepHotkeyRowTest : public UiFixture {};

TEST_F(SettingsSleepHotkeyRowTest, TheClearButtonFollowsTheModel) {
    ShortcutItem sleep = makeRule("打开睡眠面板", "S", {"control", "option", "command"},
                                  ShortcutAction::showSleepPanel, "sleep-panel");
    AppModel& m = modelWithRules({sleep});
    // Declared before the row, which is given a reference to it, so it is destroyed after the row.
    ModelRefresh refresh(m.objectWillChange);
    SettingsSleepHotkeyRow row(m, refresh);
    row.resize(600, 60);
    row.show();
    EXPECT_EQ(row.recorder()->titleLabel()->text(), "睡眠面板");
    // The expected text is computed from the rule, so the row has to format the shortcut in the
    // same way as displayHotkey().
    EXPECT_EQ(row.recorder()->cell()->shownText(), QString::fromStdString(sleep.displayHotkey()));
    ASSERT_TRUE(row.clearButton()->isVisible());
    EXPECT_EQ(row.clearButton()->tint(), Theme::ruby());
    EXPECT_FALSE(row.clearButton()->isProminent());

    // The click goes to the model first; the row changes its own look only when the refresh runs
    // in flush().
    QTest::mouseClick(row.clearButton(), Qt::LeftButton);
    flush();
    EXPECT_FALSE(row.clearButton()->isVisible());
    EXPECT_EQ(row.recorder()->cell()->shownText(), "未设置");
    EXPECT_EQ(m.statusMessage.get(), "已清除睡眠快捷键。");

    // Set again from elsewhere: the button comes back with the next refresh.
    m.items.mutate([](std::vector<ShortcutItem>& rules) { rules[0].enabled = true; });
    // Switching enabled back on is enough to bring the button back, so clearing leaves the rule in
    // the list at index 0 and does not erase it.
    flush();
    EXPECT_TRUE(row.clearButton()->isVisible());
}

}  // namespace
}  // namespace nuvek::test
