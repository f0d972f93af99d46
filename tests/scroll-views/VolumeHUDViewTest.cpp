/*
 * Checks the volume display by drawing it and sampling pixels, and its floating panel by asking
 * the window for its state. Two tests also cover the change between Qt's coordinates, where y
 * grows downwards from the top, and screen coordinates, where y grows upwards from the primary
 * display's bottom.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "platform/qt/QtScreens.h"
#include "scroll/views/VolumeHUDPanelWindow.h"
#include "scroll/views/VolumeHUDView.h"

namespace nuvek {
namespace {

// The image starts out white, so whatever the view leaves unpainted stays white; the corner check
// depends on that.
QImage drawn(double volume) {
    VolumeHUDView view;
    view.setVolume(volume);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view.render(&image);
    return image;
}

// Uses ranges instead of one exact colour, so blending with the plate or smoothed edges does not
// break the tests.
bool isTeal(const QColor& colour) {
    return colour.green() > 150 && colour.blue() > 170 && colour.red() < 80;
}

TEST(VolumeHUDView, TextSymbolAndWholePercent) {
    // The symbol follows the raw volume and the number follows the rounded one: 0.4 shows the
    // sounding speaker beside 0%, while 0 shows the muted one. 42.5 rounds up to 43, and -3 is
    // printed without clamping.
    EXPECT_EQ(VolumeHUDView::text(0.4), QString::fromUcs4(U"\U0001F50A  0%"));
    EXPECT_EQ(VolumeHUDView::text(0), QString::fromUcs4(U"\U0001F507  0%"));
    EXPECT_EQ(VolumeHUDView::text(-3), QString::fromUcs4(U"\U0001F507  -3%"));
    EXPECT_EQ(VolumeHUDView::text(42.5), QString::fromUcs4(U"\U0001F50A  43%"));
    EXPECT_EQ(VolumeHUDView::text(100), QString::fromUcs4(U"\U0001F50A  100%"));
}

TEST(VolumeHUDView, TheLevelBarFillsItsShareOfTheTrack) {
    // At 50 the bar has to end between x = 105 and x = 120. A volume of 150 must look the same as
    // 100 near the right end, so the fill is limited to the track.
    const QImage silent = drawn(0), half = drawn(50), full = drawn(100), over = drawn(150);
    const int y = 56;  // the track's middle line
    EXPECT_FALSE(isTeal(silent.pixelColor(30, y)));
    EXPECT_TRUE(isTeal(half.pixelColor(30, y)));
    EXPECT_TRUE(isTeal(half.pixelColor(105, y)));
    EXPECT_FALSE(isTeal(half.pixelColor(120, y)));
    EXPECT_TRUE(isTeal(full.pixelColor(190, y)));
    EXPECT_EQ(over.pixelColor(190, y), full.pixelColor(190, y));
    // The plate is dark; its rounded corner leaves what is below.
    EXPECT_LT(half.pixelColor(110, 40).lightness(), 80);
    EXPECT_EQ(half.pixelColor(1, 1), QColor(Qt::white));
}

TEST(VolumeHUDPanelWindow, ShowsTheViewsVolumeWithoutTakingFocusOrTheMouse) {
    VolumeHUDPanelWindow panel;
    EXPECT_EQ(panel.width(), 220);
    EXPECT_EQ(panel.height(), 76);
    EXPECT_TRUE(panel.setVolume(33));
    EXPECT_EQ(panel.view()->volume(), 33);
    panel.setAlpha(1);
    panel.orderFront();
    EXPECT_TRUE(panel.window().isVisible());
    EXPECT_TRUE(panel.window().testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(panel.window().windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    // Placed in screen coordinates (y up from the primary display's bottom).
    panel.setFrameOrigin(100, 200);
    const double primaryHeight = QtScreens::primaryHeight();
    // The origin given is the panel's lower left corner, while Qt positions the upper left one.
    // The 76 pixels of height are therefore subtracted too: on a display 800 high, 800 - 200 - 76
    // puts the window at y = 524.
    EXPECT_EQ(panel.window().pos(), QPoint(100, static_cast<int>(primaryHeight) - 200 - 76));
    panel.orderOut();
    EXPECT_FALSE(panel.window().isVisible());
}

TEST(QtScreensMouse, TheMouseLocationIsInScreenCoordinates) {
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    QCursor::setPos(120, 30);
    // The position is read back from Qt, so the expected point rests on where the cursor really is
    // and not on the requested 120, 30.
    const QPoint qt = QCursor::pos();
    const auto location = QtScreens().mouseLocation();
    ASSERT_TRUE(location);
    EXPECT_EQ(*location,
              (ScreenPoint{static_cast<double>(qt.x()), QtScreens::primaryHeight() - qt.y()}));
}

}  // namespace
}  // namespace nuvek
