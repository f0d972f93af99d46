/*
 * Checks the switch by itself and then inside a titled row. The first test separates changes made
 * by the user from values set by code, the second reads pixels from a grabbed picture, and the
 * last checks the row's fonts, colours and layout.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "support/ui/UiFixture.h"
#include "ui/Theme.h"
#include "ui/controls/LabeledSwitch.h"
#include "ui/controls/SwitchToggle.h"

namespace nuvek::test {
namespace {

TEST(SwitchToggle, ReportsTheUsersFlipsButNotTheOwnersValue) {
    SwitchToggle toggle;
    // clicked is emitted for user actions but not for setChecked(), while toggled would be emitted
    // for both. Listening to toggled would send the model's own value back to it.
    QSignalSpy flips(&toggle, &QAbstractButton::clicked);
    toggle.show();

    // The owner shows its model's value: nothing is reported back.
    toggle.setChecked(true);
    EXPECT_EQ(flips.count(), 0);

    // A click anywhere on the switch flips it and reports the new value.
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(3, 3));
    ASSERT_EQ(flips.count(), 1);
    // The signal carries the state after the flip: the switch was on, so the first click reports
    // false and the space key then reports true.
    EXPECT_FALSE(flips.at(0).at(0).toBool());
    toggle.setFocus();
    QTest::keyClick(&toggle, Qt::Key_Space);
    ASSERT_EQ(flips.count(), 2);
    EXPECT_TRUE(flips.at(1).at(0).toBool());

    // A disabled switch takes no clicks.
    toggle.setEnabled(false);
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(flips.count(), 2);
    EXPECT_TRUE(toggle.isChecked());
}

TEST(SwitchToggle, TheTrackIsAccentWhenOnAndTheKnobSitsAtTheEndItPointsTo) {
    SwitchToggle toggle;
    toggle.setChecked(true);
    QImage on = toggle.grab().toImage();
    // When on, the knob is at the right end, so a point near the left edge shows the bare track.
    EXPECT_TRUE(near(on.pixelColor(7, 11), Theme::accent()));  // track, left of the knob
    EXPECT_EQ(on.pixelColor(toggle.knobCentre().toPoint()), QColor(Qt::white));
    EXPECT_GT(toggle.knobCentre().x(), toggle.width() / 2.0);

    toggle.setChecked(false);
    QImage off = toggle.grab().toImage();
    // Sampled near the right edge this time, because the knob has moved to the left end and would
    // cover the earlier point.
    EXPECT_FALSE(near(off.pixelColor(30, 11), Theme::accent(), 60));
    EXPECT_EQ(off.pixelColor(toggle.knobCentre().toPoint()), QColor(Qt::white));
    EXPECT_LT(toggle.knobCentre().x(), toggle.width() / 2.0);
}

TEST(LabeledSwitch, TitleOverDetailWithTheSwitchAtTheTrailingEdge) {
    LabeledSwitch row("诊断日志", "排查卡顿时临时开启。");
    row.resize(420, 50);
    row.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(row.titleLabel()->font().pixelSize(), 13);
    EXPECT_EQ(row.titleLabel()->palette().color(QPalette::WindowText), Theme::ink());
    EXPECT_EQ(row.detailLabel()->font().pixelSize(), 11);
    EXPECT_EQ(row.detailLabel()->palette().color(QPalette::WindowText), Theme::muted());
    EXPECT_LT(row.titleLabel()->geometry().bottom(), row.detailLabel()->geometry().top());
    // With a width of 420 the last column is 419, so the switch touches the edge with no margin.
    EXPECT_EQ(row.toggle()->geometry().right(), row.width() - 1);
    // The switch has no text of its own; the row's title serves as its name for assistive tools.
    EXPECT_EQ(row.toggle()->accessibleName(), "诊断日志");
}

}  // namespace
}  // namespace nuvek::test
