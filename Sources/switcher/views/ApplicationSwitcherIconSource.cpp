/*
 * Scales the launcher's icon for a path to the tile's size in device pixels, 48 at ratio 2 giving
 * 96, and keeps the results until that side length changes.
 */
#include "switcher/views/ApplicationSwitcherIconSource.h"

#include <QGuiApplication>
#include <QImage>

#include "launcher/views/ApplicationIconSource.h"

namespace nuvek {

QPixmap ApplicationSwitcherIconSource::iconForPath(const std::string& path, int size) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const int side = qRound(size * ratio);
    if (side != scaledSize_) {
        scaled_.clear();
        scaledSize_ = side;
    }
    auto found = scaled_.find(path);
    if (found == scaled_.end()) {
        const QImage& image = ApplicationIconSource::icon(path);
        // Stays null for the generic icon and is stored all the same, so the launcher's source is
        // not asked for this path again while the side length holds.
        QImage scaled;
        // A copy of the generic icon shares its data, and so its cache key.
        if (image.cacheKey() != ApplicationIconSource::generic().cacheKey()) {
            scaled = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(ratio);
        }
        found = scaled_.emplace(path, std::move(scaled)).first;
    }
    return found->second.isNull() ? QPixmap() : QPixmap::fromImage(found->second);
}

}  // namespace nuvek
