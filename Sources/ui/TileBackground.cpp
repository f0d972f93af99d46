#include "ui/TileBackground.h"

#include <QPainter>

#include "ui/ContinuousShape.h"

namespace nuvek {

TileBackground::TileBackground(double radius, std::vector<QColor> fills, const QColor& outline,
                               QWidget* parent)
    : QWidget(parent), radius_(radius), fills_(std::move(fills)), outline_(outline) {}

void TileBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape =
        continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_);
    for (const QColor& fill : fills_) painter.fillPath(shape, fill);
    painter.setPen(QPen(outline_, 1));
    painter.drawPath(shape);
}

}  // namespace nuvek
