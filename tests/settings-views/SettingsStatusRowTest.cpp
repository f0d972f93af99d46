/*
 * Checks a single status row on its own, without a model: first the look it gets from its
 * constructor, then the one after setValue. Geometry is read only after the event loop has run.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "settings/views/SettingsStatusRow.h"
#include "support/ui/UiFixture.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"

namespace nuvek::test {
namespace {

TEST(SettingsStatusRow, ShowsTheTitleMutedAndTheValueInAPillOfTheGivenColour) {
    SettingsStatusRow row("状态", "保持唤醒", Theme::teal());
    row.resize(400, 30);
    row.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(row.titleLabel()->text(), "状态");
    EXPECT_EQ(row.titleLabel()->font().pixelSize(), 12);
    EXPECT_EQ(row.titleLabel()->font().weight(), QFont::Bold);
    EXPECT_EQ(row.titleLabel()->palette().color(QPalette::WindowText), Theme::muted());
    EXPECT_EQ(row.pill()->text(), "保持唤醒");
    EXPECT_EQ(row.pill()->color(), Theme::teal());
    // Title on the leading edge, the pill pushed to the trailing edge.
    EXPECT_EQ(row.titleLabel()->x(), 0);
    // QRect::right() is left + width - 1, so in a row 400 wide the pill must end at 399.
    EXPECT_EQ(row.pill()->geometry().right(), row.width() - 1);

    row.setValue("系统默认", Theme::muted());
    EXPECT_EQ(row.pill()->text(), "系统默认");
    EXPECT_EQ(row.pill()->color(), Theme::muted());
    QCoreApplication::processEvents();
    // The new text can change the pill's width, so the layout has to move its left edge and keep
    // the right one.
    EXPECT_EQ(row.pill()->geometry().right(), row.width() - 1);
}

}  // namespace
}  // namespace nuvek::test
