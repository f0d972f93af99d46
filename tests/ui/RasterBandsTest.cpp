#include <gtest/gtest.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <QThreadPool>

#include <chrono>
#include <future>
#include <latch>

#include "ui/AppBackdrop.h"
#include "ui/ContinuousShape.h"
#include "ui/RasterBands.h"

namespace nuvek {
namespace {

// A card as the window draws them: a gradient in a continuous rounded rectangle and an outline.
void drawCard(QPainter& painter, const QRectF& card) {
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, QColor(250, 251, 253, 250));
    fill.setColorAt(1, QColor(255, 255, 255, 190));
    painter.fillPath(continuousRoundedRect(card, 18), fill);
    painter.strokePath(continuousRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 18),
                       QPen(QColor(40, 60, 90, 60), 1));
}

// The same card, each band handed only the part of the shapes its rows hold.
void drawCardRows(QPainter& painter, const QRectF& card, const QRectF& band) {
    QLinearGradient fill(card.topLeft(), card.bottomRight());
    fill.setColorAt(0, QColor(250, 251, 253, 250));
    fill.setColorAt(1, QColor(255, 255, 255, 190));
    painter.fillPath(continuousRoundedRectRows(card, 18, band), fill);
    painter.strokePath(continuousRoundedOutlineRows(card.adjusted(0.5, 0.5, -0.5, -0.5), 18, band),
                       QPen(QColor(40, 60, 90, 60), 1));
}

enum class Painting { once, inBands, rowsInBands };

QImage paintedCard(qreal pixelRatio, const QPointF& offset, const QRegion& clip,
                   Painting painting) {
    QImage image((QSize(320, 480) * pixelRatio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(QColor(200, 210, 220));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!clip.isEmpty()) painter.setClipRegion(clip);
    painter.translate(offset);
    const QRectF card(10, 12, 280, 440);
    switch (painting) {
        case Painting::once:
            drawCard(painter, card);
            break;
        case Painting::inBands:
            paintInBands(painter, card, [&] { drawCard(painter, card); });
            break;
        case Painting::rowsInBands:
            paintInBands(painter, card,
                         [&](const QRectF& band) { drawCardRows(painter, card, band); });
            break;
    }
    return image;
}

// Banding changes where the work runs, never a pixel: at whole and doubled pixels, inside a
// clip of several rectangles, and when the painter stands between pixels (drawn once); nor does
// handing the bands between the corners only a rectangle and the outline's straight sides.
TEST(RasterBands, ACardPaintedInBandsHasThePixelsOfOneCall) {
    struct Case {
        const char* name;
        qreal pixelRatio;
        QPointF offset;
        QRegion clip;
    };
    const Case cases[] = {
        {"whole pixels", 1, {}, {}},
        {"moved", 1, {3, 7}, {}},
        {"doubled pixels", 2, {}, {}},
        {"between pixels", 1, {0.5, 0.25}, {}},
        {"clipped to a region", 1, {}, QRegion(0, 0, 320, 100) + QRegion(40, 150, 100, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage once = paintedCard(c.pixelRatio, c.offset, c.clip, Painting::once);
        EXPECT_EQ(paintedCard(c.pixelRatio, c.offset, c.clip, Painting::inBands), once);
        EXPECT_EQ(paintedCard(c.pixelRatio, c.offset, c.clip, Painting::rowsInBands), once);
    }
}

// The point of the bands: the window's backdrop, a gradient over the whole window, fills without
// a thread of Qt's global pool. With every thread of the pool held, a fill handed to it could not
// finish until they are let go.
TEST(RasterBands, TheBackdropPaintsWhileEveryPoolThreadIsHeld) {
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    std::latch started(threads);
    std::latch release(1);
    for (int i = 0; i < threads; ++i) {
        pool.start([&] {
            started.count_down();
            release.wait();
        });
    }
    started.wait();
    auto painted = std::async(std::launch::async, [] {
        QImage image(900, 700, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        AppBackdrop::paint(painter, QRectF(image.rect()));
        return image.pixelColor(450, 350);
    });
    // Only a fault waits this long: a band handed to the held pool.
    const bool finished = painted.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release.count_down();
    pool.waitForDone();
    EXPECT_TRUE(finished);
    EXPECT_EQ(painted.get().alpha(), 255);
}

}  // namespace
}  // namespace nuvek
