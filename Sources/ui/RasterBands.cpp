/*
 * Splits one drawing job into horizontal strips by running the same callback repeatedly under a
 * moving clip. A position test on the painter decides first whether splitting is allowed;
 * otherwise the callback runs once.
 */
#include "ui/RasterBands.h"

#include <QPainter>
#include <QRect>
#include <QTransform>

#include <cmath>

namespace nuvek {

bool atWholePixels(const QPainter& painter, const QPointF& at) {
    const QTransform& transform = painter.deviceTransform();
    const QPointF device = transform.map(at);
    // The comparison relies on Qt's ordering of transform types, where no transform and
    // translation come before scaling, rotation and the rest.
    return transform.type() <= QTransform::TxTranslate && device.x() == std::round(device.x()) &&
           device.y() == std::round(device.y());
}

void paintInBands(QPainter& painter, const QRectF& area, const std::function<void()>& draw) {
    // The lambda takes a band, which selects the other overload instead of calling this one again.
    paintInBands(painter, area, [&draw](const QRectF&) { draw(); });
}

void paintInBands(QPainter& painter, const QRectF& area,
                  const std::function<void(const QRectF& band)>& draw) {
    // Only a painter moved by whole device pixels: under any scale Qt may clip and stroke a band
    // otherwise than the whole.
    const QRect bounds = area.toAlignedRect();
    if (!atWholePixels(painter, QPointF(0, 0)) || bounds.height() <= pathBandRows) {
        draw(area);
        return;
    }
    for (int top = bounds.top(); top <= bounds.bottom(); top += pathBandRows) {
        // The last band keeps its full height: 60 rows from 0 give tops 0, 24 and 48, and the last
        // band reaches row 71, past the area.
        const QRect band(bounds.left(), top, bounds.width(), pathBandRows);
        // Clips intersect, so without the restore the second band would meet the first one's clip
        // and draw nothing. It also undoes the pen and brush changes made by the callback.
        painter.save();
        painter.setClipRect(band, Qt::IntersectClip);
        draw(QRectF(band));
        painter.restore();
    }
}

}  // namespace nuvek
