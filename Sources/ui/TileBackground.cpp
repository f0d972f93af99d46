#include "ui/TileBackground.h"

#include <QPainter>

#include "ui/CachedDrawing.h"
#include "ui/ContinuousShape.h"
#include "ui/RasterBands.h"

namespace nuvek {

TileBackground::TileBackground(double radius, std::vector<QColor> fills, const QColor& outline,
                               QWidget* parent)
    : QWidget(parent), radius_(radius), fills_(std::move(fills)), outline_(outline) {
    // The look never changes: its name in the drawing cache is made once, not at every frame.
    cacheKey_ = QStringLiteral("tile-background:%1:%2").arg(radius_).arg(outline_.rgba(), 8, 16);
    for (const QColor& fill : fills_) cacheKey_ += QStringLiteral(":%1").arg(fill.rgba(), 8, 16);
}

void TileBackground::paintEvent(QPaintEvent*) {
    // Drawn once per look and size, then copied: an antialiased outline costs more than the copy.
    const QSizeF size(this->size());
    QPainter(this).drawPixmap(
        0, 0, cachedDrawing(cacheKey_, size, devicePixelRatioF(), [&](QPainter& painter) {
            const QPainterPath shape = continuousRoundedRect(
                QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5), radius_);
            const QPen line(outline_, 1);
            paintInBands(painter, QRectF(QPointF(0, 0), size), [&] {
                for (const QColor& fill : fills_) painter.fillPath(shape, fill);
                painter.strokePath(shape, line);
            });
        }));
}

}  // namespace nuvek
