#include <gtest/gtest.h>

#include <QFont>

#include "ui/ClampedLabel.h"
#include "ui/Theme.h"

namespace nuvek {
namespace {

// The wrapping is kept per width between layouts: a new text or font must be wrapped afresh.
TEST(ClampedLabel, ANewTextOrFontIsWrappedAfresh) {
    ClampedLabel label(Theme::font(12, QFont::Normal), Theme::ink(), 3);
    label.resize(160, 60);
    label.setText(QStringLiteral("短说明"));
    EXPECT_EQ(label.shownLines().size(), 1);
    const int oneLine = label.heightForWidth(160);

    label.setText(QStringLiteral("一段很长的说明文字会在这个宽度里折成不止一行来显示"));
    EXPECT_GT(label.shownLines().size(), 1);
    EXPECT_GT(label.heightForWidth(160), oneLine);

    // Seven characters: one line at 12 px, more at 40 px in the same width.
    label.setText(QStringLiteral("中等长度的说明"));
    EXPECT_EQ(label.shownLines().size(), 1);
    const int smallWidth = label.sizeHint().width();
    label.setFont(Theme::font(40, QFont::Normal));
    EXPECT_GT(label.shownLines().size(), 1);
    EXPECT_GT(label.sizeHint().width(), smallWidth);
}

}  // namespace
}  // namespace nuvek
