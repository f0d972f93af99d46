#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTest>

#include <vector>

#include "scroll/views/MosSliderRow.h"
#include "support/ui/UiFixture.h"
#include "ui/Theme.h"

namespace nuvek::test {
namespace {

TEST(MosSliderRow, TheReadOutHasTwoDecimalsWithAPoint) {
    const std::pair<double, const char*> cases[] = {
        {0.5, "0.50"}, {6, "6.00"}, {2.345, "2.35"}, {-1, "-1.00"}, {7.999, "8.00"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(MosSliderRow::readOutText(value), QString(text)) << value;
    }
}

TEST(MosSliderRow, SetIsCalledForTheUsersMovesOnlyAndTheReadOutFollowsTheOwner) {
    std::vector<double> stored;
    MosSliderRow row("音量步进", 2.0, 0.5, 8.0, "每格滚轮改变的音量。",
                     [&](double value) { stored.push_back(value); });
    row.resize(600, 80);
    row.show();
    EXPECT_EQ(row.readOut()->text(), "2.00");
    EXPECT_EQ(row.slider()->value(), 200);  // (2 - 0.5) / 7.5 of the way
    EXPECT_TRUE(stored.empty());            // creating the row is no choice

    // The owner's value is shown and not echoed back.
    row.setValue(6);
    EXPECT_EQ(row.readOut()->text(), "6.00");
    EXPECT_TRUE(stored.empty());

    // A drag hands over each intermediate value, unrounded; the read-out waits for the owner.
    QTest::keyClick(row.slider(), Qt::Key_Right);
    QTest::keyClick(row.slider(), Qt::Key_Right);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_DOUBLE_EQ(stored[0], 0.5 + 7.5 * 734 / 1000.0);
    EXPECT_DOUBLE_EQ(stored[1], 0.5 + 7.5 * 735 / 1000.0);
    EXPECT_EQ(row.readOut()->text(), "6.00");
    // An owner that rounds on storing sees its own rounding.
    row.setValue(6.0);
    EXPECT_EQ(row.readOut()->text(), "6.00");
    EXPECT_EQ(stored.size(), 2u);
}

TEST(MosSliderRow, TheTitleColumnIsAlways76WideAndTheSliderHasNoTicks) {
    MosSliderRow shortTitle("步进", 1, 0, 2, "说明", {});
    MosSliderRow longTitle("一个相当长的标题文字会换行", 1, 0, 2,
                           "一行相当长的说明文字，不限行数。", {});
    for (MosSliderRow* row : {&shortTitle, &longTitle}) {
        row->resize(600, 120);
        row->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(row->titleLabel()->width(), 76);
        EXPECT_TRUE(row->titleLabel()->wordWrap());
        EXPECT_EQ(row->slider()->width(), 320);
        EXPECT_EQ(row->slider()->tickPosition(), QSlider::NoTicks);
        EXPECT_EQ(row->readOut()->size(), QSize(78, 32));
        EXPECT_EQ(row->titleLabel()->palette().color(QPalette::WindowText), Theme::muted());
    }
    // The read-out's box is white inside its outline.
    const QImage image = shortTitle.readOut()->grab().toImage();
    EXPECT_EQ(image.pixelColor(4, 16), QColor(Qt::white));
}

}  // namespace
}  // namespace nuvek::test
