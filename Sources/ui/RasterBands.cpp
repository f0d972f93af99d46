#include "ui/RasterBands.h"

#include <QPainter>
#include <QRect>
#include <QTransform>

#include <cmath>

namespace nuvek {

void paintInBands(QPainter& painter, const QRectF& area, const std::function<void()>& draw) {
    // Only a painter moved by whole device pixels: under any scale Qt may clip and stroke a band
    // otherwise than the whole.
    const QTransform& transform = painter.deviceTransform();
    const bool wholePixels = transform.type() <= QTransform::TxTranslate &&
                             transform.dx() == std::round(transform.dx()) &&
                             transform.dy() == std::round(transform.dy());
    const QRect bounds = area.toAlignedRect();
    if (!wholePixels || bounds.height() <= pathBandRows) {
        draw();
        return;
    }
    for (int top = bounds.top(); top <= bounds.bottom(); top += pathBandRows) {
        painter.save();
        painter.setClipRect(QRect(bounds.left(), top, bounds.width(), pathBandRows),
                            Qt::IntersectClip);
        draw();
        painter.restore();
    }
}

}  // namespace nuvek
