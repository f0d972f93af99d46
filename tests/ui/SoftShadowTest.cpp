#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "ui/SoftShadow.h"

namespace nuvek {
namespace {

// The blur spreads the shape's opacity without losing or making any, evenly to every side, and
// fades outward; the shadow keeps its requested colour at every opacity. Large shapes are blurred
// small and stretched: the same holds for them.
TEST(SoftShadow, BlurKeepsTheShapesOpacitySymmetricAndFadingOutward) {
    struct Case {
        QRect shape;
        double radius;
        bool capsule;
        double blur;
    };
    const Case cases[] = {
        {QRect(60, 50, 40, 30), 6, false, 8},
        {QRect(60, 50, 80, 24), 0, true, 5},
        {QRect(60, 50, 300, 200), 17, false, 16},
        {QRect(60, 50, 30, 30), 8, false, 3},
    };
    const QColor color(20, 40, 200, 160);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape.width());
        QImage image(c.shape.right() + 60, c.shape.bottom() + 50,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SoftShadow().paint(painter, ShadowSpec{c.shape, c.radius, c.capsule, color, c.blur, {}});
        painter.end();

        double opacity = 0;
        int asymmetric = 0;
        const int mirrorX = c.shape.left() + c.shape.right();
        const int mirrorY = c.shape.top() + c.shape.bottom();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor seen = image.pixelColor(x, y);
                opacity += seen.alphaF();
                if (seen.alpha() > 60) {
                    EXPECT_NEAR(seen.red(), color.red(), 6);
                    EXPECT_NEAR(seen.blue(), color.blue(), 6);
                }
                const int mx = mirrorX - x;
                const int my = mirrorY - y;
                if (mx >= 0 && mx < image.width() && my >= 0 && my < image.height()) {
                    asymmetric += std::abs(seen.alpha() - image.pixelColor(mx, y).alpha()) > 1;
                    asymmetric += std::abs(seen.alpha() - image.pixelColor(x, my).alpha()) > 1;
                }
            }
        }
        EXPECT_EQ(asymmetric, 0);
        // The shape's area, less at most its four corners' cut-offs (continuous corners reach
        // about 1.53 radii).
        const double reach = c.capsule ? c.shape.height() / 2.0 : 1.53 * c.radius;
        const double area = double(c.shape.width()) * c.shape.height();
        EXPECT_LE(opacity, area * color.alphaF() * 1.01);
        EXPECT_GE(opacity, (area - 4 * reach * reach) * color.alphaF() * 0.99);
        // From the middle outward along the middle row: the full colour, fading, then clear.
        const int y = c.shape.center().y();
        int previous = 256;
        for (int x = c.shape.center().x(); x < image.width(); ++x) {
            const int alpha = image.pixelColor(x, y).alpha();
            EXPECT_LE(alpha, previous) << x;
            previous = alpha;
        }
        EXPECT_NEAR(image.pixelColor(c.shape.center()).alpha(), color.alpha(), 2);
        EXPECT_EQ(image.pixelColor(c.shape.right() + int(2 * c.blur) + 2, y).alpha(), 0);
    }
}

// A shadow drawn again comes from its cached image, a tall one in bands of rows: it must match
// the first drawing, made from the slices in one piece, with no seam between the bands.
TEST(SoftShadow, ARedrawFromTheCacheMatchesTheFirstDrawing) {
    const ShadowSpec spec{QRect(40, 30, 320, 260), 17, false, QColor(0, 0, 0, 90), 16, {0, 6}};
    SoftShadow shadow;
    QImage drawn[2];
    for (QImage& image : drawn) {
        image = QImage(420, 360, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        shadow.paint(painter, spec);
    }
    int differing = 0;
    for (int y = 0; y < drawn[0].height(); ++y) {
        for (int x = 0; x < drawn[0].width(); ++x) {
            differing += std::abs(qAlpha(drawn[0].pixel(x, y)) - qAlpha(drawn[1].pixel(x, y))) > 1;
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace nuvek
