#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

namespace nuvek {

// A drawing that looks the same at every frame, kept in Qt's pixmap cache under `key` (which
// must name everything the drawing depends on but the size and the pixel ratio): made once at
// `size` points and `pixelRatio`, then copied. `draw` paints on a transparent pixmap, with
// antialiasing on, in points.
QPixmap cachedDrawing(const QString& key, const QSizeF& size, qreal pixelRatio,
                      const std::function<void(QPainter&)>& draw);

}  // namespace nuvek
