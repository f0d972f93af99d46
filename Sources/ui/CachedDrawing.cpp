/*
 * Returns a pixmap from Qt's shared cache and paints it only on a miss. The cache may drop
 * entries, so draw can run again for the same key.
 */
#include "ui/CachedDrawing.h"

#include <QPainter>
#include <QPixmapCache>

namespace nuvek {

QPixmap cachedDrawing(const QString& key, const QSizeF& size, qreal pixelRatio,
                      const std::function<void(QPainter&)>& draw) {
    const QString full =
        QStringLiteral("%1:%2x%3@%4").arg(key).arg(size.width()).arg(size.height()).arg(pixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(full, &pixmap)) return pixmap;
    // Allocated in device pixels: 112 x 36 points at ratio 2 give 224 x 72. Setting the ratio
    // before the painter starts lets draw work in points.
    pixmap = QPixmap((size * pixelRatio).toSize());
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Painting must end before the pixmap is shared with the cache.
    painter.end();
    QPixmapCache::insert(full, pixmap);
    return pixmap;
}

}  // namespace nuvek
