/*
 * Compares the status titles drawn from stored outlines with the same titles set by the font. Both
 * images come from the same renderer, called with and without the outlines, and are each reduced
 * to a few measures of their ink, which must agree within small tolerances. Exact pixels are not
 * compared. A second test passes the outlines along with titles outside the two status looks.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

#include "app/TrayStatusItemView.h"
#include "sleep-status/SleepState.h"
#include "sleep-status/SleepStatusTitleOutlines.h"

namespace nuvek {
namespace {

struct Ink {
    QRect bounds;  // of the clearly covered pixels
    // Sum of the alpha of all pixels, each from 0 to 1, so two half-covered pixels count as one.
    double cover = 0;
    double centreX = 0;
    double centreY = 0;
};

// The centre is the mean position weighted by alpha: full ink at x = 4 and half ink at x = 10 give
// (4 + 5) / 1.5 = 6. A blank image keeps zeros and a null rectangle.
Ink inkOf(const QImage& image) {
    Ink ink;
    double weightedX = 0;
    double weightedY = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const double alpha = qAlpha(image.pixel(x, y)) / 255.0;
            ink.cover += alpha;
            weightedX += alpha * x;
            weightedY += alpha * y;
            // Faint antialiased edges count towards the cover but would make the bounds jump by a
            // pixel, so only alpha from 64 of 255 upwards widens them.
            if (alpha > 0.25) ink.bounds |= QRect(x, y, 1, 1);
        }
    }
    if (ink.cover > 0) {
        ink.centreX = weightedX / ink.cover;
        ink.centreY = weightedY / ink.cover;
    }
    return ink;
}

// The outlines stand in for the font: the icon must look as the font draws it, in place and in
// size, and a changed title must not fall back to the font unnoticed.
TEST(SleepStatusTitleOutlinesTest, EveryLookIsDrawnFromOutlinesAsTheFontDrawsIt) {
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        const StatusItem::Look look = SleepState{active, "保持唤醒"}.look();
        bool outlined = false;
        for (const TitleOutline& outline : sleepStatusTitleOutlines()) {
            outlined = outlined || outline.title == look.title;
        }
        // Without this stop, a title lacking outlines could be set by the font in both images, and
        // the comparison would pass while testing nothing.
        ASSERT_TRUE(outlined) << "regenerate the outlines with tools/title-outlines.cpp";

        const QImage drawn =
            TrayStatusItemView::renderTitle(look.title, look.font, sleepStatusTitleOutlines());
        const QImage typeset = TrayStatusItemView::renderTitle(look.title, look.font);
        if (const char* folder = std::getenv("NUVEK_SCREENSHOT_DIR")) {
            const QString prefix = QString::fromUtf8(folder) + (active ? "/awake-" : "/asleep-");
            drawn.save(prefix + "outlines.png");
            typeset.save(prefix + "font.png");
        }
        const Ink outlines = inkOf(drawn);
        const Ink font = inkOf(typeset);
        // Two blank images would agree on everything, so the font must have left real ink first.
        ASSERT_GT(font.cover, 20);
        EXPECT_NEAR(outlines.cover, font.cover, font.cover * 0.05);
        EXPECT_NEAR(outlines.centreX, font.centreX, 1.0);
        EXPECT_NEAR(outlines.centreY, font.centreY, 1.0);
        EXPECT_NEAR(outlines.bounds.left(), font.bounds.left(), 1);
        EXPECT_NEAR(outlines.bounds.right(), font.bounds.right(), 1);
        EXPECT_NEAR(outlines.bounds.top(), font.bounds.top(), 1);
        EXPECT_NEAR(outlines.bounds.bottom(), font.bounds.bottom(), 1);
    }
}

TEST(SleepStatusTitleOutlinesTest, OtherTitlesAreTypeset) {
    const StatusItem::Font font{12.5, StatusItem::Font::Weight::semibold, false};
    const QImage image = TrayStatusItemView::renderTitle("42%", font, sleepStatusTitleOutlines());
    EXPECT_GT(inkOf(image).cover, 20);
    EXPECT_EQ(inkOf(TrayStatusItemView::renderTitle("", font, sleepStatusTitleOutlines())).cover,
              0);
}

}  // namespace
}  // namespace nuvek
