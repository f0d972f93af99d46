/*
 * Checks the look and behaviour of the small controls, partly through the colours and sizes they
 * report and partly by rendering them over white and sampling pixels. Theme supplies the expected
 * colours, and over computes what a translucent one looks like on a background. Clicks and typing
 * go through Qt's event handling, so enabled state, busy state and focus take part in the result.
 */
#include <gtest/gtest.h>

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

#include "support/ui/UiFixture.h"
#include "ui/ContinuousShape.h"
#include "ui/SystemSymbols.h"
#include "ui/Theme.h"
#include "ui/controls/CapsuleLabel.h"
#include "ui/controls/GlassButton.h"
#include "ui/controls/HeaderToolIconButton.h"
#include "ui/controls/HeaderUpdateButton.h"
#include "ui/controls/IconBadge.h"
#include "ui/controls/InlineTextField.h"
#include "ui/controls/ToolbarIconButton.h"

namespace nuvek::test {
namespace {

// The colour `color` over white, as a pixel shows it.
QColor over(const QColor& color, const QColor& below = Qt::white) {
    // Each channel is mixed in proportion to the alpha: a channel of 0 at alpha 0.1 over white
    // gives 0.9. The background counts as opaque, and so is the result.
    const double a = color.alphaF();
    return QColor::fromRgbF(float(color.redF() * a + below.redF() * (1 - a)),
                            float(color.greenF() * a + below.greenF() * (1 - a)),
                            float(color.blueF() * a + below.blueF() * (1 - a)));
}

TEST(Theme, ColoursAreFixedValues) {
    EXPECT_EQ(Theme::accent(), QColor::fromRgbF(0.02f, 0.36f, 0.95f));
    EXPECT_NEAR(Theme::hairline().alphaF(), 0.07, 0.002);
    // The expected alpha is not 0.5, because opacity scales the alpha a colour already has instead
    // of replacing it: 0.36 is half of about 0.72.
    EXPECT_NEAR(Theme::opacity(Theme::glassLine(), 0.5).alphaF(), 0.36, 0.002);
    // A radius of 0 is a plain rectangle; a large one stays inside the rectangle.
    EXPECT_EQ(continuousRoundedRect(QRectF(0, 0, 40, 20), 0).boundingRect(), QRectF(0, 0, 40, 20));
    // The radius of 30 is more than half of either side, so it has to be limited for the shape to
    // stay within the rectangle.
    EXPECT_TRUE(QRectF(0, 0, 40, 20)
                    .contains(continuousRoundedRect(QRectF(0, 0, 40, 20), 30).boundingRect()));
}

TEST(SystemSymbolsTest, EveryNameDrawsAndAnUnknownNameGetsAPlaceholder) {
    for (const std::string_view name : SystemSymbols::names()) {
        const QImage image = SystemSymbols::pixmap(name, Qt::black, 24).toImage();
        // Counts the pixels with any ink out of 24 by 24. Asking for more than ten catches a
        // drawing that is blank or nearly so.
        int inked = 0;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) inked += image.pixelColor(x, y).alpha() > 0;
        }
        EXPECT_GT(inked, 10) << name;
    }
    EXPECT_FALSE(SystemSymbols::has("no.such.symbol"));
    // A name without a drawing still yields a pixmap that can be shown, so has() is the way to
    // tell the two apart.
    EXPECT_FALSE(SystemSymbols::pixmap("no.such.symbol", Qt::black, 24).isNull());

    // For a person drawing symbols: every drawing at 48 points, ten a row, in table order.
    if (const char* folder = std::getenv("NUVEK_SCREENSHOT_DIR")) {
        const auto names = SystemSymbols::names();
        // Rounds up so that a last, partly filled row gets its place: 23 names give 32 / 10 = 3
        // rows.
        const int rows = int(names.size() + 9) / 10;
        QImage sheet(10 * 56, rows * 56, QImage::Format_ARGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Each cell is 56 wide: a margin of 4, the drawing of 48 and another 4. Symbol 13
            // lands in column 3 of row 1, at (172, 60).
            const QRectF box(int(i % 10) * 56 + 4, int(i / 10) * 56 + 4, 48, 48);
            SystemSymbols::paint(painter, names[i], box, Qt::black);
        }
        // Painting must be finished before the image is saved. Saving does not create the folder,
        // so it has to exist already.
        painter.end();
        EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(folder) + "/symbols.png"));
    }
}

TEST(Controls, IconBadgeWithDefaultsIsAFilledSquareWithAWhiteSymbolAndATintedShadow) {
    IconBadge badge(QStringLiteral("keyboard"), Theme::teal());
    EXPECT_EQ(badge.size(), QSize(44, 44));
    EXPECT_EQ(badge.symbolColor(), Theme::white());
    ASSERT_TRUE(badge.shadow().has_value());
    EXPECT_EQ(badge.shadow()->color, Theme::opacity(Theme::teal(), 0.2));
    EXPECT_EQ(badge.property("systemSymbol").toString(), "keyboard");
    // With false as the last argument the symbol takes the badge's tint instead of white.
    IconBadge plain(QStringLiteral("keyboard"), Theme::teal(), 30, 12, false);
    EXPECT_EQ(plain.symbolColor(), Theme::teal());
}

TEST(Controls, DisabledGlassButtonTurnsGreyAtReducedOpacityAndKeepsAWhiteProminentLabel) {
    // The host owns both buttons and deletes them with itself, so they are created with new and
    // never deleted here.
    QWidget host;
    host.resize(200, 80);
    auto* enabled = new GlassButton("确定", "checkmark", Theme::accent(), true, &host);
    auto* disabled = new GlassButton("确定", "checkmark", Theme::accent(), true, &host);
    enabled->setGeometry(10, 10, 80, 34);
    disabled->setGeometry(100, 10, 80, 34);
    disabled->setEnabled(false);
    host.show();
    EXPECT_EQ(disabled->controlOpacity(), 0.52);
    EXPECT_EQ(disabled->labelColor(), Theme::white());
    EXPECT_FALSE(disabled->shadow().has_value());
    EXPECT_EQ(enabled->labelColor(), Theme::white());

    // Sample the fill left of the label, where no text is drawn.
    const auto sample = [](GlassButton& button) {
        // The button is translucent, so it is drawn over a known white. The flags leave out the
        // window background, which would otherwise mix into the sampled colour.
        QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // Four pixels in from the left edge and halfway down the height of 34.
        return image.pixelColor(4, 17);
    };
    // Disabled: white 0.5 to chrome 0.52 at opacity 0.52 over white: nearly white.
    EXPECT_GT(sample(*disabled).lightness(), 240);
    // Enabled: the accent gradient.
    EXPECT_TRUE(near(sample(*enabled), Theme::accent(), 40))
        << sample(*enabled).name().toStdString();

    // A button that is not prominent keeps its own tint for the label when disabled, only fainter,
    // where the prominent one above stays white.
    GlassButton muted("取消", "xmark", Theme::muted(), false);
    muted.setEnabled(false);
    EXPECT_EQ(muted.labelColor(), Theme::opacity(Theme::muted(), 0.55));
}

TEST(Controls, IconButtonsShowTheirTitleAsTooltipAndOnlyCallWhenEnabled) {
    ToolbarIconButton button("gearshape", "设置", Theme::muted());
    EXPECT_EQ(button.toolTip(), "设置");
    EXPECT_EQ(button.accessibleName(), "设置");
    EXPECT_EQ(button.size(), QSize(34, 32));
    int calls = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++calls; });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    button.setEnabled(false);
    // The same click as before, so the count staying at 1 is due to the disabled state alone.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(button.symbolColor(), Theme::opacity(Theme::muted(), 0.45));
}

TEST(Controls, HeaderToolIconButtonStates) {
    HeaderToolIconButton destructive("trash", "删除", Theme::ruby(), true);
    EXPECT_EQ(destructive.size(), QSize(30, 29));
    EXPECT_EQ(destructive.iconColor(), Theme::opacity(Theme::ruby(), 0.72));
    EXPECT_EQ(destructive.fillColor(), Theme::white(0.48));
    // Hovering (not on screen, so the look jumps to its end).
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The event is sent directly, so the hover state does not depend on where the real pointer is.
    QCoreApplication::sendEvent(&destructive, &enter);
    EXPECT_TRUE(destructive.hovering());
    EXPECT_EQ(destructive.iconColor(), Theme::opacity(Theme::ruby(), 0.9));
    EXPECT_TRUE(near(destructive.outlineColor(), Theme::ruby(), 1));
    // The outline takes the hovered icon's colour, already at 0.9, and fades it again by 0.18,
    // which gives about 0.162.
    EXPECT_NEAR(destructive.outlineColor().alphaF(), 0.9 * 0.18, 0.01);
    EXPECT_DOUBLE_EQ(destructive.scale(), 1.025);

    // No leave event has been sent, so this also shows that the disabled look wins over hovering:
    // the colours fade and the scale returns to 1.
    destructive.setEnabled(false);
    EXPECT_EQ(destructive.iconColor(), Theme::opacity(Theme::muted(), 0.38));
    EXPECT_EQ(destructive.fillColor(), Theme::white(0.3));
    EXPECT_EQ(destructive.outlineColor(), Theme::white(0.3));
    EXPECT_DOUBLE_EQ(destructive.scale(), 1.0);
}

TEST(Controls, BusyUpdateButtonReadsProcessingIgnoresClicksAndKeepsItsTooltip) {
    HeaderUpdateButton button(false);
    EXPECT_EQ(button.text(), "更新");
    EXPECT_EQ(button.property("systemSymbol").toString(), "arrow.down.app");
    EXPECT_EQ(button.sizeHint().height(), 26);
    button.resize(button.sizeHint());
    button.show();
    int calls = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++calls; });
    // Only the visible text changes while busy. The tooltip and the accessible name go on saying
    // what the button is for.
    button.setBusy(true);
    EXPECT_EQ(button.text(), "处理中");
    EXPECT_EQ(button.toolTip(), "更新");
    EXPECT_EQ(button.accessibleName(), "更新");
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(calls, 0);
    // Clicks count again once the work is over, and the one made while busy is not delivered late.
    button.setBusy(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
}

TEST(Controls, PillAndChipKeepTheirHeightsAndShowTheirColour) {
    // Empty, short and very long text: the height must not depend on it.
    for (const QString& text : {QString(), QStringLiteral("运行"), QString(40, QChar(u'长'))}) {
        StatusPill pill(text, Theme::teal());
        HeaderWarningChip chip(text);
        EXPECT_EQ(pill.sizeHint().height(), 22);
        EXPECT_EQ(chip.sizeHint().height(), 20);
    }
    StatusPill pill(QStringLiteral("运行"), Theme::teal());
    pill.resize(pill.sizeHint());
    QImage image(pill.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    pill.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The capsule's fill beside the text: teal at 0.1 over white.
    const QColor fill = image.pixelColor(5, pill.height() / 2);
    // A tolerance of 3 per comparison leaves room for rounding when the translucent fill is
    // blended.
    EXPECT_TRUE(near(fill, over(Theme::opacity(Theme::teal(), 0.1)), 3))
        << fill.name().toStdString();
}

TEST(Controls, InlineTextFieldShowsItsPlaceholderAndHandsOnEveryTypedCharacter) {
    InlineTextField field(QStringLiteral("功能名称"), true);
    EXPECT_EQ(field.placeholderText(), "功能名称");
    EXPECT_EQ(field.height(), 30);
    EXPECT_TRUE(field.font().bold());
    std::vector<QString> edits;
    // The handler gets the whole text after each keystroke, not just the new character, hence "a"
    // and then "ab".
    field.setOnEdit([&](const QString& text) { edits.push_back(text); });
    // Typing needs the field to be active first, so the test stops here if it cannot be.
    ASSERT_TRUE(activate(field));
    QTest::keyClicks(&field, QStringLiteral("ab"));
    EXPECT_EQ(edits, (std::vector<QString>{"a", "ab"}));
    // A refresh does not overwrite what is being typed.
    field.setFocus();
    ASSERT_TRUE(field.hasFocus());
    // Ignored while the field has the focus. The same call takes effect once clearFocus has run.
    field.setShownText(QStringLiteral("other"));
    EXPECT_EQ(field.text(), "ab");
    field.clearFocus();
    field.setShownText(QStringLiteral("other"));
    EXPECT_EQ(field.text(), "other");
    // Text set by the program does not reach the edit handler, so a refresh cannot come back as a
    // user's edit.
    EXPECT_EQ(edits.size(), 2u);
}

}  // namespace
}  // namespace nuvek::test
